#pragma once
#include <QDialog>

class QUrl;
class QWebEngineView;

namespace pzr {

enum class HelpLink;

// What the help window does with a navigation to `url` (see helpLink).
HelpLink helpLinkFor(const QUrl& url);

// The help window "Hulp": the service's help page in a browser view. Links whose
// fragment is "open" go to the user's own browser. The main window shows it modally.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QWebEngineView* view() const { return view_; }

private:
    QWebEngineView* view_;
};

}  // namespace pzr
