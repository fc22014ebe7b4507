// make-catalogues <folder>: creates the four catalogue tables with demo rows in a folder.
#include "Catalogues.h"

#include "rtl/Exception.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-catalogues <folder>\n");
        return 2;
    }
    try {
        catalogues::Make(QString::fromLocal8Bit(argv[1]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-catalogues: %s\n", e.what());
        return 1;
    }
    return 0;
}
