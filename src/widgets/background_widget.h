#pragma once
// The page under every screen: the background picture stretched over the
// whole window, a tinted layer, and the screen's content on top. Follows the
// theme state, so a new background shows at once.

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class ThemeBloc;

class BackgroundWidget : public QWidget {
    Q_OBJECT
public:
    // theme: the state machine whose background it follows (none: the default picture).
    BackgroundWidget(QWidget* content, ThemeBloc* theme, bool splash = false, const QColor& color = Qt::transparent,
                     QWidget* parent = nullptr);

    // The picture's file name: "background.png" for the splash screen, else
    // the theme, or "background.png" when the theme is empty.
    static QString imageName(bool splash, const QString& theme);
    QString currentImage() const { return imageName_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    static QPixmap decoded(const QString& path);

    QWidget* content_;
    bool splash_;
    QColor color_;
    QPointer<ThemeBloc> theme_;
    QString imageName_;
    QPixmap image_;
};
