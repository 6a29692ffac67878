// make_art: draws every picture of the program folder (see README.md).
//   make_art <program folder> [--preview <contact sheet.png>]
// Run with QT_QPA_PLATFORM=offscreen; the output depends only on this code and the font
// files it loads, so two runs give the same bytes.
#include <QGuiApplication>
#include <cstdio>

#include "art_groups.h"
#include "preview.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--preview")) {
        std::fprintf(stderr, "usage: make_art <program folder> [--preview <sheet.png>]\n");
        return 2;
    }
    using namespace pzr::art;
    loadFonts();
    const Output out(args[1]);
    drawBrand(out);
    drawLoading(out);
    drawControls(out);
    drawTree(out);
    drawList(out);
    drawLive(out);
    drawPage(out);
    drawComments(out);
    drawSmileys(out);
    if (args.size() == 4) writeContactSheet(out, args[3]);
    return 0;
}
