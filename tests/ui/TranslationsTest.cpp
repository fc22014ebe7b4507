// Qt's own texts of the standard dialogs (buttons, print and file dialogs) follow the system's
// language where it is Bulgarian; the program's own texts are not touched.
#include "UiTestSupport.h"

#include "ui/Widgets_p.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

namespace {

QString ButtonText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text().remove(u'&');
}

void RemoveTranslations()
{
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST(StandardDialogs, SpeakBulgarianWhereTheSystemDoes)
{
    RemoveTranslations();  // those of the desktop the tests run on
    EXPECT_FALSE(LoadStandardDialogTranslations(QLocale(u"en_US"_qs)));
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), u"Cancel"_qs);

    ASSERT_TRUE(LoadStandardDialogTranslations(QLocale(u"bg_BG"_qs)))
        << "Qt's Bulgarian translations not found (qt6-translations-l10n)";
    EXPECT_EQ(ButtonText(QDialogButtonBox::Ok), u"Добре"_qs);
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), u"Отказ"_qs);
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), u"Печат"_qs);

    RemoveTranslations();
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), u"Cancel"_qs);
}

}  // namespace
