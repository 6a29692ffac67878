#pragma once
#include <QDialog>

class QUrl;
class QWebEngineView;

namespace pzr {

enum class HulpLink;

// What the help window does with a navigation to `url` (see hulpLink).
HulpLink hulpLinkFor(const QUrl& url);

// The help window "Hulp": the service's help page in a browser view. Links whose
// fragment is "open" go to the user's own browser. The main window shows it modally.
class TfrmHulp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHulp(QWidget* parent = nullptr);

    QWebEngineView* view() const { return view_; }

private:
    QWebEngineView* view_;
};

}  // namespace pzr
