// Drives the main window through an update and saves what it shows: the filled list,
// the list sorted by "Cat", and a live notice. Used by scripts/screenshot.
#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

#include "browse/list_cells.h"
#include "gui/config_dialog.h"
#include "gui/editor_window.h"
#include "gui/mail_window.h"
#include "gui/main_window.h"
#include "gui/publish_dialogs_window.h"
#include "gui/search_part.h"

namespace {

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_main_window OUTDIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    pzr::MainWindow w(pzr::StartArguments{});
    w.resize(1280, 800);
    w.show();
    settle(500);
    w.updateRun().start();
    while (w.updateRun().running()) settle(50);
    settle(1200);  // the update's notice slides in
    bool ok = w.grab().save(out + "/main-window.png");
    // The newest post carries the stand-in's showcase conversation.
    auto newest = w.browser().rows().front();
    for (const auto& row : w.browser().rows())
        if (row.ID > newest.ID) newest = row;

    auto* header = w.findChild<QTreeView*>("PZRList")->header();
    emit header->sectionClicked(pzr::kColCat);
    settle(300);
    ok = w.grab().save(out + "/sorted-by-cat.png") && ok;

    w.liveNotice("succes", "Zo ziet een live notificatie eruit.");
    settle(400);
    ok = w.grab().save(out + "/live-notice.png") && ok;

    // The advanced search: two words in OR mode, one format ticked.
    auto* advanced = w.findChild<pzr::AdvancedSearchWindow*>("frmAdvSearch");
    advanced->showOverMainWindow();
    auto& search = w.client().advancedSearch();
    search.setWords("de the");
    search.setAnyWord(true);
    for (size_t i = 0; i < search.nodes().size(); ++i)
        if (search.nodes()[i].data.Caption == "DivX") search.toggle(int(i));
    advanced->showChoices();
    settle(400);
    ok = advanced->grab().save(out + "/advanced-search.png") && ok;
    ok = w.grab().save(out + "/advanced-results.png") && ok;

    // The details page of the newest post, with its comments.
    advanced->hide();
    w.client().openPost().open(newest.ID, false);
    settle(2500);
    ok = w.grab().save(out + "/details-page.png") && ok;
    // Its comments: threads, a quote, smileys, an edited one (a deleted one shows not).
    w.findChild<QWebEngineView*>("wbPZRPost")
        ->page()
        ->runJavaScript("document.getElementById('forumtab').scrollIntoView();");
    settle(800);
    ok = w.grab().save(out + "/details-comments.png") && ok;

    // The editor on the post's forum: a quote of its first comment and an answer.
    auto grabEditor = [&](const QString& file, const QString& text) {
        QTimer::singleShot(1200, [&, file, text] {
            auto* editor = qobject_cast<pzr::EditorDialog*>(QApplication::activeModalWidget());
            if (!editor) return;
            editor->textBox()->setPlainText(text);
            settle(1500);
            ok = editor->grab().save(out + "/" + file) && ok;
            editor->reject();
        });
    };
    const auto& comments = w.client().openPost().forum().comments;
    grabEditor("editor-comment.png", "Helemaal mee eens, [b]prima[/b] spot! :)\nBedankt.");
    w.client().writeComment(comments.empty() ? "forumpost" : "quote" + comments.front().MessID);

    // Mail: the window with a message open, and an answer in the editor.
    w.client().openMail();
    settle(800);
    pzr::MailWindow* mail = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<pzr::MailWindow*>(top)) mail = m;
    if (mail && mail->inboxList()->topLevelItemCount() > 1) {
        mail->resize(900, 640);
        mail->inboxList()->setCurrentItem(mail->inboxList()->topLevelItem(1));
        settle(1500);
        ok = mail->grab().save(out + "/mail-window.png") && ok;
        grabEditor("editor-mail.png", "Hoi,\n\nDank je voor je bericht. [i]Tot snel![/i]");
        mail->reply();
        mail->close();
    } else {
        ok = false;
    }

    // The watchlist: three posts in two folders, the view of all of them.
    auto& watchlist = w.client().watchlist();
    const auto& rows = w.browser().rows();
    for (size_t i = 0; i < rows.size() && i < 3; ++i)
        if (rows[i].ID) watchlist.toggle(std::to_string(rows[i].ID));
    if (!rows.empty() && rows.front().ID)
        watchlist.moveToFolder(3, std::to_string(rows.front().ID));
    w.action("toolbar.watchlist")->trigger();
    settle(400);
    ok = w.grab().save(out + "/watchlist.png") && ok;

    // MyPZR: the member's own posts with their counters, and its dialogs.
    w.action("toolbar.mypzr")->trigger();
    settle(600);
    ok = w.grab().save(out + "/mypzr.png") && ok;
    for (const auto& row : w.browser().rows()) {
        if (!row.Edit) continue;
        pzr::ParPolicyDialog policy(w.client(), std::to_string(row.ID), &w);
        policy.show();
        settle(200);
        ok = policy.grab().save(out + "/par-policy.png") && ok;
        policy.hide();  // closing would set it
        pzr::DeleteReasonDialog remove(w.client(), std::to_string(row.ID), &w);
        remove.show();
        remove.reason()->setPlainText("Per ongeluk twee keer aangemeld.");
        settle(200);
        ok = remove.grab().save(out + "/mypzr-delete.png") && ok;
        remove.hide();
        break;
    }
    // A PAR request on the newest post.
    w.client().openPost().open(newest.ID, false);
    settle(600);
    if (const auto dialog = w.client().parRequests().compose(2)) {
        pzr::ParDialogWindow par(w.client(), *dialog, &w);
        par.show();
        settle(1500);
        ok = par.grab().save(out + "/par-dialog.png") && ok;
    } else {
        ok = false;
    }

    // Every page of the configuration dialog.
    {
        pzr::ConfigDialog config(w.client(), pzr::ConfigDialog::LastPage, &w);
        config.show();
        const char* names[] = {"account", "general", "list", "filters", "groups", "advanced"};
        for (int page = 0; page < config.pages()->count(); ++page) {
            config.pages()->setCurrentIndex(page);
            settle(200);
            ok = config.grab().save(out + "/config-" + names[page] + ".png") && ok;
        }
        config.reject();
    }
    w.close();
    return ok ? 0 : 1;
}
