#pragma once
// The hub: the logo and the device values on top, the menu of six items on
// the left, the content pane on the right. Live TV, movies and series open
// over it, one at a time.

#include "blocs/app_blocs.h"
#include "ui/screen_base.h"

#include <QList>
#include <QPointer>

class HomeIconBtn;
class QLabel;
class QVBoxLayout;

class HomeScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit HomeScreen(const AppBlocs& blocs, QWidget* parent = nullptr);

    bool canNavigate() const { return canNavigate_; }
    int selectedMenuIndex() const { return selectedIndex_; }
    QWidget* contentPane() const { return pane_; }
    QList<HomeIconBtn*> menuItems() const { return items_; }
    QWidget* menuPanel() const { return menu_; }
    // Runs the action of menu item i, as a press on it does.
    void pressMenu(int index);

protected:
    bool keyDown(int key, QKeyEvent* e) override;
    // The selected menu entry (Home until another is chosen).
    QWidget* startFocus() const override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildTexts();
    void applyLayoutSize();
    void setPane(QWidget* screen);
    void markSelected();

    AppBlocs blocs_;
    bool canNavigate_ = true;
    int selectedIndex_ = -1;
    QLabel* macLabel_;
    QLabel* keyLabel_;
    QWidget* menu_;
    QVBoxLayout* paneLayout_;
    QPointer<QWidget> pane_;
    QList<HomeIconBtn*> items_;
};
