#pragma once
// The page stack of a catalogue screen: the loading spinner centred on the
// first page, shown while the catalogue loads, then the screen's own pages,
// usually its header over its body.
//
//     pages_ = new LoadingPages(host);
//     browse_ = pages_->addColumn(buildHeader(), buildBody(), QMargins(20, 15, 20, 10), 15);
//     ...
//     loading ? pages_->showLoading() : pages_->setCurrentIndex(browse_);

#include <QMargins>
#include <QStackedLayout>

class LoadingPages : public QStackedLayout {
public:
    // Lays the stack out in host, with the loading page as its first page.
    explicit LoadingPages(QWidget* host);

    // Adds a page of header over body, the body taking the rest of the
    // height; returns its index.
    int addColumn(QWidget* header, QWidget* body, const QMargins& margins, int spacing);

    void showLoading() { setCurrentIndex(loadingPage); }
    bool isLoading() const { return currentIndex() == loadingPage; }

    static constexpr int loadingPage = 0;
    static constexpr int spinnerSize = 80;
};
