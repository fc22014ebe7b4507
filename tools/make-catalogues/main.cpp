// make-catalogues [--keyed] <folder>: creates the four catalogue tables with demo rows in a
// folder; --keyed keys each on a leading autoincrement field, as tables brought from other tools often are.
#include "Catalogues.h"

#include "rtl/Exception.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool keyed = argc == 3 && std::strcmp(argv[1], "--keyed") == 0;
    if (argc != 2 && !keyed) {
        std::fprintf(stderr, "usage: make-catalogues [--keyed] <folder>\n");
        return 2;
    }
    try {
        catalogues::Make(QString::fromLocal8Bit(argv[argc - 1]),
                         keyed ? catalogues::Keys::AutoIncrement : catalogues::Keys::None);
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-catalogues: %s\n", e.what());
        return 1;
    }
    return 0;
}
