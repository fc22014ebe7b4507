// Times the work of one print of a built document page without the dialogs: the page rendered into
// the bitmap, the 8-bit reduction, the chosen depth and the BMP file in the archive folder.
// Goal: under 100 ms per print. Prints the median and the slowest of each depth.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double PrintOnce(const String& depth, const String& path)
{
    PrintDlgZyk->ComboBox1->SetText(depth);
    const auto start = std::chrono::steady_clock::now();
    PrintDlgZyk->RenderPage()->SaveToFile(path);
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

    const int rounds = 30;
    std::printf("one print of the page %dx%d, %d rounds per depth\n", Doc->Panel1->Width(),
                Doc->Panel1->Height(), rounds);
    const String depths[] = {u"8 бита цвят"_s, u"24 бита цвят"_s, u"32 бита цвят"_s};
    for (const auto& depth : depths) {
        std::vector<double> times;
        PrintOnce(depth, kArchiveFolder + u"bench.bmp"_s);  // warm-up: fonts, caches
        for (int i = 0; i < rounds; ++i)
            times.push_back(PrintOnce(depth, kArchiveFolder + u"bench.bmp"_s));
        std::sort(times.begin(), times.end());
        std::printf("print at %s: median %.2f ms, slowest %.2f ms (goal < 100 ms)\n", depth.toUtf8().constData(),
                    times[times.size() / 2], times.back());
    }
    return 0;
}
