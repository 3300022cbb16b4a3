#pragma once
// A one-line label for names of any length (a channel, a programme): its
// text() is the whole name, the painted text ends in "…" where the width
// runs out, and the width is the layout's to give, never the name's, so a
// long name cannot widen its column or push its neighbours away. Plain text
// only, as every label.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What is painted at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent*) override;
};
