#pragma once
#include <QDialog>
#include <QObject>
#include <vector>

#include "base/listeners.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace pzr {

class AdvancedSearch;
class Client;
class MainToolbar;
class NavigationPanel;

// "Geavanceerd zoeken": the advanced search's choices and its category tree. Every
// change goes to the core, which runs the search into the main window's list.
class AdvancedSearchWindow : public QDialog {
    Q_OBJECT
public:
    AdvancedSearchWindow(AdvancedSearch& search, QWidget* mainWindow);

    // Shown centred on the main window; closing only hides it.
    void showOverMainWindow();
    // The controls as the core's choices are (after "herstellen").
    void showChoices();

private:
    void buildTree();
    void showTree();
    void showStatus();
    void treePopup(const QPoint& at);

    AdvancedSearch& search_;
    Subscription statusFollowed_;
    QLineEdit* SearchQuery_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    QButtonGroup* field_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    std::vector<QTreeWidgetItem*> items_;  // by node of the core's tree
    QComboBox* timeWindow_ = nullptr;
    QLabel* StatusText_ = nullptr;
};

// "Zoek naar een gebruiker ..": a name for the member search; stays open.
class MemberSearchDialog : public QDialog {
    Q_OBJECT
public:
    MemberSearchDialog(Client& client, QWidget* parent);
};

// The searches of the window: the box's "Zoek" of the navigation panel goes to the
// client directly; this part owns the advanced-search window and the member search
// dialog and connects the link and the menu item that open them.
class SearchPart : public QObject {
    Q_OBJECT
public:
    SearchPart(QWidget& window, Client& client, NavigationPanel& navigation, MainToolbar& toolbar);
    ~SearchPart() override;

    AdvancedSearchWindow& advanced() { return *advanced_; }

private:
    AdvancedSearchWindow* advanced_;
    MemberSearchDialog* memberSearch_;
};

}  // namespace pzr
