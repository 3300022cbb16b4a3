#pragma once
// The no-signal picture, stretched over the whole video view.

#include <QPixmap>
#include <QWidget>

class NosignalWidget : public QWidget {
    Q_OBJECT
public:
    explicit NosignalWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
};
