// The four catalogue tables that the tool creates.
#include "TestSupport.h"

#include "Catalogues.h"

#include <QRegularExpression>

TEST(Catalogues, FourTablesWithTheirFieldsAndDemoRows)
{
    // Runs every check twice, each time in a fresh temporary folder: once on tables made without a
    // key, once on tables that gain a leading autoincrement key.
    for (const auto keys : {catalogues::Keys::None, catalogues::Keys::AutoIncrement}) {
        const bool keyed = keys == catalogues::Keys::AutoIncrement;
        SCOPED_TRACE(keyed ? "keyed" : "unkeyed");
        QTemporaryDir dir;
        // The folder path ends in a slash because file names are appended to it directly below, as
        // in folder + base + ".mb".
        const String folder = dir.path() + u"/DB/"_qs;
        catalogues::Make(folder, keys);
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
            // completeBaseName drops only the last suffix, so "customer.db" gives "customer", from
            // which the ".mb" and ".px" companions are named.
            const String file = String::fromUtf16(c.file), base = QFileInfo(file).completeBaseName();
            SCOPED_TRACE(file.toStdString());
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(file);
            t.Open();
            // A keyed table gains a field "Ключ" ahead of the listed ones, so keyed Details.db
            // reads "Ключ|Bank|IBAN|SWIFT".
            EXPECT_EQ(t.FieldNames().join(u'|'), (keyed ? u"Ключ|"_qs : String()) + String::fromUtf16(c.fields));
            EXPECT_EQ(t.RecordCount(), c.rows);
            EXPECT_EQ(t.File()->CodePageNumber(), 1251);
            EXPECT_EQ(t.File()->KeyFields(), keyed ? 1 : 0);
            const String mb = folder + base + u".mb"_qs;
            // The memo file is checked along with the table only when one was made; otherwise an
            // empty path is passed.
            EXPECT_EQ(CheckInvariants(folder + file, QFile::exists(mb) ? mb : String()).toStdString(), "");
            // A primary index file exists exactly when the tables are keyed.
            EXPECT_EQ(QFile::exists(folder + base + u".px"_qs), keyed);
            if (keyed) {
                EXPECT_EQ(CheckPrimaryIndex(folder + file, folder + base + u".px"_qs).toStdString(), "");
                t.Last();
                // The autoincrement numbers the demo rows from 1, so the last row holds the row
                // count: 12 in stock.db, 1 in Firm.db.
                EXPECT_EQ(t.FieldByName(u"Ключ"_qs)->AsString(), String::number(c.rows));
            }
        }
        TTable firm;
        firm.SetDatabaseName(folder);
        firm.SetTableName(u"Firm.db"_qs);
        firm.Open();
        EXPECT_EQ(firm.FieldByName(u"Лого"_qs)->DataType(), ftGraphic);
        // Both counters start as ten zero digits. The invoice counter is set to 41 here so that,
        // after the second Make fails, reopening shows the value kept.
        EXPECT_EQ(firm.FieldByName(u"Фактура №"_qs)->Text(), u"0000000000"_qs);
        EXPECT_EQ(firm.FieldByName(u"Проформа №"_qs)->Text(), u"0000000000"_qs);
        firm.Edit();
        firm.FieldByName(u"Фактура №"_qs)->SetText(u"0000000041"_qs);
        firm.Post();

        TTable stock;
        stock.SetDatabaseName(folder);
        stock.SetTableName(u"stock.db"_qs);
        stock.Open();
        // The name is written with a lower-case first letter while the field list has it
        // capitalised, so the lookup is expected to ignore case.
        EXPECT_EQ(stock.FieldByName(u"описание на стока/услуга"_qs)->DataType(), ftMemo);
        EXPECT_TRUE(stock.Locate(u"К-во"_qs, u"0"_qs, 0));  // one item is sold out

        // The page prints "ИН по ЗДДС BG" before the VAT number: the number itself is digits only.
        for (const String file : {u"Firm.db"_qs, u"customer.db"_qs}) {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(file);
            t.Open();
            for (t.First(); !t.Eof(); t.Next()) {
                const String vat = t.FieldByName(u"ИН по ЗДДС BG"_qs)->Text();
                EXPECT_TRUE(QRegularExpression(u"^[0-9]*$"_qs).match(vat).hasMatch()) << vat.toStdString();
            }
        }

        EXPECT_THROW(catalogues::Make(folder, keys), EDatabaseError);  // never overwrites
        firm.Close();
        firm.Open();
        EXPECT_EQ(firm.FieldByName(u"Фактура №"_qs)->Text(), u"0000000041"_qs);
    }
}
