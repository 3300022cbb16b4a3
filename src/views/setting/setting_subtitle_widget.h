#pragma once
// The subtitle size: "-" and "+" step it by one and store it at once as its
// decimal text ("21.0"). No bounds: the player decides what a size of 0 or
// below means.

#include <QWidget>

class NormalBtn;
class StorageRepository;
class UtilRepository;

class SettingSubtitleWidget : public QWidget {
    Q_OBJECT
public:
    SettingSubtitleWidget(UtilRepository& util, StorageRepository& storage, QWidget* parent = nullptr);

    double size() const { return size_; }
    NormalBtn* minusButton() const { return minus_; }
    NormalBtn* plusButton() const { return plus_; }
    NormalBtn* sizeButton() const { return value_; }
    void step(int delta);
    // The stored text of a size: always with a decimal part (21 -> "21.0").
    static QString sizeText(double size);

private:
    StorageRepository& storage_;
    double size_;
    NormalBtn* minus_;
    NormalBtn* value_;
    NormalBtn* plus_;
};
