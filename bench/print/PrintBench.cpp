// Times the user's wait for one press of "Отпечатай ОРИГИНАЛ" on a built document, with the
// system print dialog answered at once: the fields turned white, the page rendered at the chosen
// depth and stored in the archive folder, printed onto a PDF page, handed to the shell and the
// number written back to the own firm's counter (the first print of a run).
// Goal: a median under 50 ms per press at each depth. Prints the median and the slowest of each depth.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double PressOnce(ProgramRun& run)
{
    NumberStored = false;  // every press a run's first: the write-back included
    run.dialogs.expectPrintDialog().confirm();
    const auto start = std::chrono::steady_clock::now();
    PrintDlgZyk->SpeedButton1->Click();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ProgramRun run;
    run.putCatalogues();
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    if (!run.start())
        return 1;
    Main->SpeedButton4->Click();
    Doc->SpeedButton1->Click();

    const int rounds = 30;
    std::printf("one press of \"Отпечатай ОРИГИНАЛ\" on the page %dx%d, %d rounds per depth\n",
                Doc->Panel1->Width(), Doc->Panel1->Height(), rounds);
    const String depths[] = {u"8 бита цвят"_s, u"24 бита цвят"_s, u"32 бита цвят"_s};
    for (const auto& depth : depths) {
        PrintDlgZyk->ComboBox1->SetText(depth);
        std::vector<double> times;
        PressOnce(run);  // warm-up: fonts, caches
        for (int i = 0; i < rounds; ++i)
            times.push_back(PressOnce(run));
        std::sort(times.begin(), times.end());
        std::printf("press at %s: median %.2f ms, slowest %.2f ms (goal < 50 ms)\n", depth.toUtf8().constData(),
                    times[times.size() / 2], times.back());
    }
    run.dialogs.verifyAllShown();
    return 0;
}
