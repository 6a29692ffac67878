/*
 * Builds the main window and carries it from start-up to closing. The constructor creates the
 * widgets, then startUp reads the profile and group list and puts the stored settings on the
 * widgets; about a second later a one-time check opens the cache tables. Links from later starts
 * come in through onHandOff, which offers the window itself as the target. On closing, the running
 * state is saved before old posts and temporary files are removed.
 */
#include "shell/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <system_error>

#include "core/app_flags.h"
#include "core/clock.h"
#include "core/files.h"
#include "core/ini.h"
#include "protocol/auth.h"
#include "protocol/machine_id.h"
#include "shell/protocol_registration.h"
#include "shell/read_reg.h"
#include "store/maintenance.h"

namespace pzr {

// requests_ receives ui_ and the profile's connection and settings, so those members must be
// constructed before it; the order in the class decides that, not this list.
TfrmMain::TfrmMain(const StartArguments& args, QWidget* parent)
    : QMainWindow(parent),
      args_(args),
      ui_(this),
      profile_(programDir()),
      requests_(ui_, profile_.connection(), profile_.settings(), GetMD5(), MachineId()) {
    setWindowTitle(kMainCaption);
    setObjectName("frmMain");
    resize(1000, 700);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    Zoeken_ = new QLineEdit(central);
    Zoeken_->setObjectName("Zoeken");
    Zoeken_->setPlaceholderText(QStringLiteral("Zoeken"));
    ListHeader_ = new QLabel(central);
    ListHeader_->setObjectName("ListHeader");
    layout->addWidget(Zoeken_);
    layout->addWidget(ListHeader_);
    layout->addStretch(1);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("3.8.5"));
    ui_.setStatusSink([this](const QString& text) { statusBar()->showMessage(text, 5000); });

    ValidateDBs_ = new QTimer(this);
    ValidateDBs_->setInterval(1000);
    connect(ValidateDBs_, &QTimer::timeout, this, &TfrmMain::ValidateDBsTimer);

    // Comes last because startUp writes to Zoeken_ and ListHeader_ and starts ValidateDBs_, which
    // are null until created above.
    startUp();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::startUp() {
    setModeratorMode(args_.moderator);
    ReadRegResult r = ReadReg(profile_, store_, tables_, ui_);
    if (r.groupsReady) ReadData(tables_, ui_);
    applySettingsToWidgets();
    if (r.profileLoaded && !profile_.settings().DoNotRegister)
        RegisterProtocol(
            std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()), profile_,
            ui_);
    // A post link puts its number in the search box, so post 123 gives "123"; other kinds of link
    // put "0" there.
    if (args_.link && args_.link->kind == HandOff::Kind::ShowPost)
        Zoeken_->setText(QString::number(args_.link->postNumber));
    else if (args_.link)
        Zoeken_->setText(QStringLiteral("0"));
    ValidateDBs_->start();
}

// The widget side of reading the settings.
void TfrmMain::applySettingsToWidgets() {
    const Settings& s = profile_.settings();
    if (!s.UpdOnStartup) setWindowTitle(kApplicationTitle);
    // The stored geometry is used only when all four values are present and both sizes exceed 100:
    // 100 by 700 is ignored and the window keeps 1000 by 700.
    if (s.Left && s.Top && s.Width && s.Height && *s.Width > 100 && *s.Height > 100)
        setGeometry(*s.Left, *s.Top, *s.Width, *s.Height);
    ListHeader_->setText(QString::fromStdString(CurrentHeader_));
    // Until the post list arrives: the stored layout, so closing writes it back unchanged.
    if (profile_.hasUser())
        columns_ = readColumnLayout(IniFile::load(profile_.profileFile()),
                                    listKindFromHeader(CurrentHeader_),
                                    {20, 70, 40, 30, 500, 20, 200, 20, 100, 100});
}

// Stops the timer first, so the check runs once. A damaged table opens a message box, whose own
// event loop would otherwise let the timer fire again.
void TfrmMain::ValidateDBsTimer() {
    ValidateDBs_->stop();
    ValidateDb(tables_, ui_);
}

// geometry() leaves out the window frame, as setGeometry does at start-up, so both use the same
// coordinates. Rate, Kill and New are copied from the settings unchanged.
RunningState TfrmMain::runningState() const {
    RunningState st;
    st.listHeader = CurrentHeader_;
    st.columns = columns_;
    st.Left = geometry().x();
    st.Top = geometry().y();
    st.Width = geometry().width();
    st.Height = geometry().height();
    st.Rate = profile_.settings().Rate;
    st.Kill = profile_.settings().Kill;
    st.New = profile_.settings().New;
    return st;
}

// A failed save or a StoreError from the clean-up gives a warning, and the window still closes.
void TfrmMain::closeEvent(QCloseEvent* e) {
    if (profile_.hasUser()) {
        std::string error;
        if (!profile_.SaveReg(runningState(), &error))
            ui_.message("De instellingen konden niet worden opgeslagen: " + error,
                        UiPort::Icon::Warning);
        try {
            DoCleanUp(store_, tables_, profile_, ui_, localNowAsUnix());
        } catch (const StoreError& err) {
            ui_.message(std::string("Opruimen van de database is mislukt: ") + err.what(),
                        UiPort::Icon::Warning);
        }
    }
    // With the error code, a missing cache folder yields an empty range instead of an exception.
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(profile_.programDir() / "cache", ec))
        if (f.path().extension() == ".tmp") std::filesystem::remove(f.path(), ec);
    e->accept();
}

void TfrmMain::bringToFront() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::setSearchText(const std::string& text) {
    Zoeken_->setText(QString::fromStdString(text));
}

// runningState also takes CurrentHeader_, so the header set here is the one handed to SaveReg on
// closing.
void TfrmMain::setCurrentList(const std::string& listKey, const std::string& subKey,
                              const std::string& header) {
    CurrentListKey_ = listKey;
    CurrentSubKey_ = subKey;
    CurrentHeader_ = header;
    ListHeader_->setText(QString::fromStdString(header));
}

void TfrmMain::buildList() {
    // The post list arrives with the browsing issue; the header already shows the
    // selection that would be built.
}

void TfrmMain::onHandOff(const HandOff& handOff) {
    receiveHandOff(handOff, *this, ui_);
}

}  // namespace pzr
