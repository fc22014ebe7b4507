// The boxes the user answers, as Qt shows them: owner, place on the screen, what they take.
#include "UiTestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

// The real dialogs, no scripted ones.
struct DialogsTest : testing::Test {
    // Only the application is reset and given a title. With no scripted answers the real modal
    // boxes appear, so each test must close them from a WhenShown callback.
    void SetUp() override
    {
        ResetApplication();
        Application->Initialize();
        Application->SetTitle(u"TALLORA 2007"_qs);
    }
    void TearDown() override { ResetApplication(); }
};

// Runs `look` on the box once it is on screen; `look` must close it.
void WhenShown(std::function<void(QWidget*)> look)
{
    // A zero-delay timer fires once an event loop runs, which is inside the box's own modal loop,
    // so activeModalWidget is the box. `look` is copied into the timer's lambda because that
    // lambda runs after WhenShown has returned.
    QTimer::singleShot(0, [look] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr) << "no box on screen";
        look(box);
    });
}

void ClickButton(QWidget* box, QDialogButtonBox::StandardButton which)
{
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* button = buttons->button(which);
    ASSERT_NE(button, nullptr);
    // Press and release go straight to the button at its centre, without the window system. The
    // button clicks on a release inside its rectangle, as with a real mouse.
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

void TypeInto(QWidget* edit, const String& text)
{
    for (const QChar c : text) {
        // A key event with code 0 and text makes the edit insert that text, one character per
        // press.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, String(c));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, String(c));
        QCoreApplication::sendEvent(edit, &release);
    }
}

QRect Available()
{
    // The primary screen's area without task bars and docks, which every box must stay within.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

}  // namespace

TEST_F(DialogsTest, EveryMessageBoxFitsTheScreenWithItsButtonsOnIt)
{
    QStringList tall;
    for (int i = 1; i <= 80; ++i)
        tall << u"%1. Основание за неначисляване на данък"_qs.arg(i);
    // Three texts: 80 lines, one 400-character word with no space to break at, and a short
    // sentence.
    const String cases[] = {tall.join(u'\n'), String(400, u'Ш'), u"Вашата версия на програмата е актуална!"_qs};
    for (const String& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        bool seen = false;
        WhenShown([&](QWidget* box) {
            seen = true;
            EXPECT_TRUE(Available().contains(box->frameGeometry())) << box->width() << "x" << box->height();
            QPushButton* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            EXPECT_TRUE(Available().contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            ClickButton(box, QDialogButtonBox::Ok);
        });
        ShowMessage(text);
        // ShowMessage returns only once the box is closed, so `seen` proves that the callback ran.
        EXPECT_TRUE(seen);
    }
}

TEST_F(DialogsTest, ALongSentenceWrapsInsteadOfScrolling)
{
    const String sentence = u"Номерът вече е издаден от друго копие на програмата: броячът \"Фактура №\" на "
                            u"собствената фирма вече е 0000000002. Нищо не е отпечатано, съхранено или записано. "
                            u"Съставете документа отново с \"Към фактурата\"."_qs;
    bool seen = false;
    WhenShown([&](QWidget* box) {
        seen = true;
        // At most three quarters of the screen wide, so the sentence must wrap rather than stretch
        // the box.
        EXPECT_LE(box->width(), Available().width() * 3 / 4);
        auto* label = box->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), sentence);
        EXPECT_TRUE(label->wordWrap());
        for (auto* bar : box->findChildren<QScrollBar*>()) EXPECT_FALSE(bar->isVisible()) << bar->orientation();
        ClickButton(box, QDialogButtonBox::Ok);
    });
    ShowMessage(sentence);
    EXPECT_TRUE(seen);
}

TEST_F(DialogsTest, BoxesAreOwnedByTheActiveFormAndCentredOverIt)
{
    TForm* form = NewForm(300, 200);
    form->SetCaption(u"Таблица"_qs);
    // The form is shown and active, so boxes opened without an explicit owner take it as their
    // owner.
    form->SetBounds(40, 30, 308, 234);
    form->Show();
    ASSERT_TRUE(form->Active());
    const QRect window = form->Widget()->geometry();

    const std::function<void()> boxes[] = {
        [] { ShowMessage(u"Попълнете коректно КОЛИЧЕСТВОТО на стоката"_qs); },
        [] { MessageBoxA(nullptr, u"Вашата версия на програмата е актуална!"_qs, String(), MB_OK | MB_ICONWARNING); },
        [] { Application->ShowException(Exception(u"Cannot create file C:\\mem.txt"_qs)); },
    };
    for (const auto& show : boxes) {
        // Capturing by reference is enough, because show() runs the box's modal loop and the
        // callback finishes before the loop's variables change.
        WhenShown([&](QWidget* box) {
            EXPECT_EQ(box->parentWidget() ? box->parentWidget()->window() : nullptr, form->Widget());
            const QPoint offset = box->geometry().center() - window.center();
            // The box's centre and the form's centre may differ by two pixels in all, to allow for
            // rounding.
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
            ClickButton(box, QDialogButtonBox::Ok);
        });
        show();
    }
}

TEST_F(DialogsTest, EveryBoxAndFormCarriesTheProgramsIcon)
{
    // The path is relative to the working directory. Equal cacheKey values show that each window
    // carries this same icon.
    Application->SetIcon(u"doc/icon.png"_qs);
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull()) << "doc/icon.png is missing beside the tests";
    TForm* form = NewForm(300, 200);
    form->Show();
    EXPECT_EQ(form->Widget()->windowIcon().cacheKey(), icon.cacheKey());

    String answer;
    const std::function<void()> boxes[] = {
        [] { ShowMessage(u"Попълнете коректно КОЛИЧЕСТВОТО на стоката"_qs); },
        [] { MessageBoxA(nullptr, u"Вашата версия на програмата е актуална!"_qs, String(), MB_OK | MB_ICONWARNING); },
        [] { Application->ShowException(Exception(u"Cannot create file C:\\mem.txt"_qs)); },
        [&answer] { InputQuery(String(), u"ДДС"_qs, answer); },
    };
    for (const auto& show : boxes) {
        WhenShown([&](QWidget* box) {
            EXPECT_EQ(box->windowIcon().cacheKey(), icon.cacheKey());
            ClickButton(box, QDialogButtonBox::Ok);
        });
        show();
    }
    // Clears the application icon so that the tests which follow start without it.
    QApplication::setWindowIcon(QIcon());
}

TEST_F(DialogsTest, TheInputBoxTakesAtMost255Characters)
{
    const struct {
        // given is the length of the preset value, typed is the number of characters typed after
        // it, and result is the final length. Example: 250 given plus 10 typed stops at 255; 300
        // given stays 300 and takes no more.
        int given, typed, result;
    } cases[] = {
        {0, 254, 254},
        {0, 255, 255},
        {0, 300, 255},
        {250, 10, 255},
        {300, 5, 300},  // a longer value given beforehand stays whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given << " given, " << c.typed << " typed");
        WhenShown([&](QWidget* box) {
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            // End moves the cursor past the preset text, so typing appends to it.
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &end);
            TypeInto(edit, String(c.typed, u'б'));
            ClickButton(box, QDialogButtonBox::Ok);
        });
        String value(c.given, u'а');
        EXPECT_TRUE(InputQuery(String(), u"ДДС"_qs, value));
        EXPECT_EQ(value.size(), c.result);
        // The preset part is never cut, even when it is over the limit.
        EXPECT_TRUE(value.startsWith(String(c.given, u'а')));
    }
}
