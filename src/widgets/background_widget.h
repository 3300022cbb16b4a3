#pragma once
// The page under every screen: the background picture stretched over the
// whole window, a tinted layer, and the screen's content on top. The screen
// hands it the theme whenever the theme changes, so a new background shows at
// once.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class BackgroundWidget : public QWidget {
    Q_OBJECT
public:
    // Shows the default picture until a theme is set.
    explicit BackgroundWidget(QWidget* content, bool splash = false, const QColor& color = Qt::transparent,
                              QWidget* parent = nullptr);

    // The theme's picture ("" for the default); the splash page keeps its own.
    void setTheme(const QString& theme);

    // The picture's file name: "background.png" for the splash screen, else
    // the theme, or "background.png" when the theme is empty.
    static QString imageName(bool splash, const QString& theme);
    // A picture decoded ahead on a worker: the widgets that show `path` take
    // it instead of decoding the file again.
    static void provideDecoded(const QString& path, const QImage& image);
    QString currentImage() const { return imageName_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static QPixmap decoded(const QString& path);

    QWidget* content_;
    bool splash_;
    QColor color_;
    QString imageName_;
    QPixmap image_;
};
