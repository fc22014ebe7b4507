// The four catalogue tables that the tool creates.
#include "TestSupport.h"

#include "Catalogues.h"

TEST(Catalogues, FourTablesWithTheirFieldsAndDemoRows)
{
    QTemporaryDir dir;
    catalogues::Make(dir.path() + u"/DB"_qs);
    struct Case {
        const char16_t* file;
        const char16_t* fields;  // in column order, separated by "|"
        int rows;
    };
    const Case cases[] = {
        {u"customer.db", u"Фирма|Идент №|ИН по ЗДДС BG|Адрес|МОЛ|КЛИЕНТ", 4},
        {u"stock.db", u"Пор. №|Описание на стока/услуга|Мярка|Продажна цена|К-во", 12},
        {u"Details.db", u"Bank|IBAN|SWIFT", 2},
        {u"Firm.db", u"ДОСТАВЧИК|ДОСТАВЧИК (втори ред)|Адрес|Адрес (втори ред)|МОЛ|ИН по ЗДДС BG|ИН|Местоиздаване|Лого|Фактура №|Проформа №", 1},
    };
    for (const Case& c : cases) {
        const String file = String::fromUtf16(c.file);
        SCOPED_TRACE(file.toStdString());
        TTable t;
        t.SetDatabaseName(dir.path() + u"/DB"_qs);
        t.SetTableName(file);
        t.Open();
        EXPECT_EQ(t.FieldNames().join(u'|'), String::fromUtf16(c.fields));
        EXPECT_EQ(t.RecordCount(), c.rows);
        EXPECT_EQ(t.File()->CodePageNumber(), 1251);
        EXPECT_EQ(t.File()->KeyFields(), 0);
        const String mb = dir.path() + u"/DB/"_qs + QFileInfo(file).completeBaseName() + u".mb"_qs;
        EXPECT_EQ(CheckInvariants(dir.path() + u"/DB/"_qs + file, QFile::exists(mb) ? mb : String()), String());
    }
    TTable firm;
    firm.SetDatabaseName(dir.path() + u"/DB"_qs);
    firm.SetTableName(u"Firm.db"_qs);
    firm.Open();
    EXPECT_EQ(firm.FieldByName(u"Лого"_qs)->DataType(), ftGraphic);
    EXPECT_EQ(firm.FieldByName(u"Фактура №"_qs)->Text(), u"0000000000"_qs);
    EXPECT_EQ(firm.FieldByName(u"Проформа №"_qs)->Text(), u"0000000000"_qs);
    firm.Edit();
    firm.FieldByName(u"Фактура №"_qs)->SetText(u"0000000041"_qs);
    firm.Post();

    TTable stock;
    stock.SetDatabaseName(dir.path() + u"/DB"_qs);
    stock.SetTableName(u"stock.db"_qs);
    stock.Open();
    EXPECT_EQ(stock.FieldByName(u"описание на стока/услуга"_qs)->DataType(), ftMemo);
    EXPECT_TRUE(stock.Locate(u"К-во"_qs, u"0"_qs, 0));  // one item is sold out

    EXPECT_THROW(catalogues::Make(dir.path() + u"/DB"_qs), EDatabaseError);  // never overwrites
    firm.Close();
    firm.Open();
    EXPECT_EQ(firm.FieldByName(u"Фактура №"_qs)->Text(), u"0000000041"_qs);
}
