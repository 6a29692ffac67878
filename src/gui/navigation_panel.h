#pragma once
#include <QWidget>
#include <functional>
#include <map>

#include "browse/browse_view.h"
#include "browse/filters.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pzr {

class Client;

// The left panel `MainPanel`: the search box and its choices, the quick-filter buttons,
// the category tree over its banners, the newsgroup list and the collapse arrows.
class NavigationPanel : public QWidget, public NavigationView {
    Q_OBJECT
public:
    NavigationPanel(Client& client, const QString& programDir, QWidget* parent);

    // NavigationView
    std::string searchText() override;
    void setSearchText(const std::string& text) override;
    void clearSearchText() override;
    void selectLocalSearch() override;
    void setTreeEnabled(bool enabled) override;
    void showTree(const MenuTree& tree) override;
    void selectNode(int node) override;
    void nodeChanged(int node) override;
    void showGroups(const std::vector<std::string>& items) override;
    void quickFiltersChanged() override;
    void selectGroup(const std::string& name) override;

    // Tree, group list and search box follow the browsing lock.
    void setBrowsingEnabled(bool enabled);
    // The group list and the quick filters as the settings say.
    void applySettings();
    void collapse();
    void expand();
    bool collapsed() const { return collapsed_; }

    // The link "klik voor geavanceerde zoekopdrachten".
    std::function<void()> openAdvancedSearch;
    // "Filters bewerken" of the tree's menu.
    std::function<void()> editFilters;

private:
    // The panel's new width set in the splitter that holds it, the rest to the pages.
    void giveWidthTo(int width);
    QWidget* buildSearch();
    QWidget* buildQuickFilters();
    void buildTree();
    void treePopup(const QPoint& at);

    Client& client_;
    QString programDir_;
    QLineEdit* Zoeken_ = nullptr;
    QPushButton* ZoekButton_ = nullptr;
    QRadioButton* localSearch_ = nullptr;
    QRadioButton* onlineSearch_ = nullptr;
    QLabel* advanced_ = nullptr;
    QWidget* quickPanel_ = nullptr;
    std::map<QuickButton, QToolButton*> quick_;
    QTreeWidget* MenuVST_ = nullptr;
    QListWidget* GroepenBox_ = nullptr;
    QToolButton* Arrow_Left_ = nullptr;
    QToolButton* Arrow_Right_ = nullptr;
    bool treeFilling_ = false;
    bool collapsed_ = false;
};

}  // namespace pzr
