/*
 * Builds four demo catalogue tables in one folder. Tables() lists each table's file name, its
 * fields in order and its demo rows. Make first checks every table name against the files already
 * in the folder and only then creates anything. It then makes each Paradox file, opens it through
 * a TTable and appends the rows. Row texts are matched to fields by name, so a key field added in
 * front of the fields leaves the matching unchanged.
 */
#include "Catalogues.h"

#include "db/DBTables.h"
#include "rtl/Files.h"

#include <QDir>

using db::FieldKind;

namespace catalogues {
namespace {

// One table to create: the i-th text of each row goes into fields[i], and a nullptr skips that
// field, while an empty text is still written.
struct Table {
    const char16_t* file;
    std::vector<db::NewField> fields;
    std::vector<std::vector<const char16_t*>> rows;  // texts in field order; nullptr leaves blank
};

// Builds a fresh list on every call; Make takes one copy so that its check loop and its create
// loop walk the same tables.
std::vector<Table> Tables()
{
    return {
        {u"Firm.db",
         {{u"ДОСТАВЧИК"_qs, FieldKind::Alpha, 60},
          {u"ДОСТАВЧИК (втори ред)"_qs, FieldKind::Alpha, 60},
          {u"Адрес"_qs, FieldKind::Alpha, 80},
          {u"Адрес (втори ред)"_qs, FieldKind::Alpha, 80},
          {u"МОЛ"_qs, FieldKind::Alpha, 40},
          {u"ИН по ЗДДС BG"_qs, FieldKind::Alpha, 20},
          {u"ИН"_qs, FieldKind::Alpha, 20},
          {u"Местоиздаване"_qs, FieldKind::Alpha, 40},
          {u"Лого"_qs, FieldKind::Graphic, 10},
          {u"Фактура №"_qs, FieldKind::Alpha, 20},
          {u"Проформа №"_qs, FieldKind::Alpha, 20}},
         {{u"Тарелин ЕООД", u"търговия и услуги", u"гр. Велико Търново", u"ул. Здравец 14, ет. 2",
           u"Росен Кандев", u"209871236", u"209871236", u"Велико Търново", nullptr, u"0000000000",
           u"0000000000"}}},
        {u"Details.db",
         {{u"Bank"_qs, FieldKind::Alpha, 40}, {u"IBAN"_qs, FieldKind::Alpha, 34}, {u"SWIFT"_qs, FieldKind::Alpha, 11}},
         {{u"Първа Примерна Банка АД", u"BG00PPBA92001500001234", u"PPBABGSF"},
          {u"Демострой Банк АД", u"BG00DSTB70501000056789", u"DSTBBGSF"}}},
        {u"customer.db",
         {{u"Фирма"_qs, FieldKind::Alpha, 60},
          {u"Идент №"_qs, FieldKind::Alpha, 20},
          {u"ИН по ЗДДС BG"_qs, FieldKind::Alpha, 20},
          {u"Адрес"_qs, FieldKind::Alpha, 80},
          {u"МОЛ"_qs, FieldKind::Alpha, 40},
          {u"КЛИЕНТ"_qs, FieldKind::Alpha, 40}},
         {{u"Кремена Маркет ООД", u"208765431", u"208765431", u"гр. Габрово, ул. Сборище 3", u"Милена Дочева", u"Кремена"},
          {u"Зорибел ЕТ", u"117654329", u"", u"гр. Русе, бул. Липник 52", u"Зорница Белева", u"Зорибел"},
          {u"Стралекс АД", u"203344556", u"203344556", u"гр. Пловдив, ул. Капитан Райчо 9", u"Пламен Стралов", u"Стралекс"},
          {u"Арника Дизайн ООД", u"206611223", u"206611223", u"гр. Варна, ул. Преслав 21", u"Ива Арнаудова", u"Арника"}}},
        {u"stock.db",
         {{u"Пор. №"_qs, FieldKind::Alpha, 10},
          {u"Описание на стока/услуга"_qs, FieldKind::Memo, 60},
          {u"Мярка"_qs, FieldKind::Alpha, 10},
          {u"Продажна цена"_qs, FieldKind::Number},
          {u"К-во"_qs, FieldKind::Alpha, 15}},
         {{u"1", u"Хартия за копиране А4, 500 листа", u"пак.", u"7.9", u"40"},
          {u"2", u"Тонер касета за лазерен принтер", u"бр.", u"89", u"6"},
          {u"3", u"Химикалка синя", u"бр.", u"0.6", u"250"},
          {u"4", u"Папка класьор 8 см", u"бр.", u"4.2", u"35"},
          {u"5", u"Кабел мрежов, категория 6", u"м", u"0.85", u"120.5"},
          {u"6", u"Монтаж на мрежова точка", u"бр.", u"25", u"1000"},
          {u"7", u"Абонаментна поддръжка на компютри\nза един месец", u"мес.", u"150", u"12"},
          {u"8", u"Флаш памет 32 GB", u"бр.", u"14.5", u"0"},
          {u"9", u"Мишка безжична", u"бр.", u"22.9", u"10"},
          {u"10", u"Клавиатура с кирилица", u"бр.", u"31.5", u"3"},
          {u"11", u"Пликове С5, 50 броя", u"пак.", u"5.75", u"18"},
          {u"12", u"Консултация, един час", u"ч", u"60", u"100"}}},
    };
}

}  // namespace

// Every clash is reported before any table is written, so a refused call adds no files beyond the
// folder itself.
void Make(const String& folder, Keys keys)
{
    // The native form is used for all file access; the folder text as given is kept for the error
    // message.
    const String native = ToNativePath(folder);
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made is
    // refused here.
    if (!QDir().mkpath(native)) throw EDatabaseError(u"Cannot create the folder \"%1\""_qs.arg(folder));
    const std::vector<Table> tables = Tables();
    // Base names are compared case-insensitively and without extensions, so for "stock.db" a
    // leftover "STOCK.MB" or "Stock.PX" refuses the run just as "stock.db" would.
    for (const Table& table : tables) {
        const String file = String::fromUtf16(table.file);
        for (const String& entry : QDir(native).entryList(QDir::Files))
            if (QFileInfo(entry).completeBaseName().compare(QFileInfo(file).completeBaseName(), Qt::CaseInsensitive) == 0)
                throw EDatabaseError(u"Table \"%1\": \"%2\" is in the folder already; remove it first"_qs.arg(file, entry));
    }
    for (const Table& table : tables) {
        const String file = String::fromUtf16(table.file);
        std::vector<db::NewField> fields = table.fields;
        // The key goes into a copy of the fields, and table.fields keeps only the data fields that
        // the row texts line up with.
        if (keys == Keys::AutoIncrement) fields.insert(fields.begin(), {u"Ключ"_qs, FieldKind::AutoInc});
        db::ParadoxFile::Create(QDir(native).filePath(file), fields, 1251, keys == Keys::AutoIncrement ? 1 : 0);
        TTable t;
        t.SetDatabaseName(native);
        t.SetTableName(file);
        t.Open();
        // Each row is Append, then field by field SetAsString, then Post; a row shorter than the
        // fields leaves the remaining fields blank.
        for (const auto& row : table.rows) {
            t.Append();
            for (size_t i = 0; i < row.size(); ++i)
                if (row[i]) t.FieldByName(table.fields[i].name)->SetAsString(String::fromUtf16(row[i]));
            t.Post();
        }
    }
}

}  // namespace catalogues
