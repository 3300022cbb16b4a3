#pragma once
// A clear "coming soon" page for menu entries whose screens are not in this
// build yet. Over the home screen it has a back button (and Escape); in the
// home screen's content pane it is a plain panel.

#include <QWidget>

class ComingSoonScreen : public QWidget {
    Q_OBJECT
public:
    ComingSoonScreen(const QString& title, const QString& icon, bool overHome, QWidget* parent = nullptr);
    QString title() const { return title_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString title_;
    bool overHome_;
};
