#pragma once
// A small catalogue for the movie and series screens' tests: state machines
// whose state a test sets directly, records built with their plain
// constructors, and a navigator window to push screens on.

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "ui/navigator.h"
#include "ui/ui_util.h"
#include "views/contents/content_deps.h"

#include <QApplication>
#include <QTest>
#include <memory>

class FixtureContentBloc : public ContentBloc {
public:
    using ContentBloc::ContentBloc;
    void publish(ContentState s) { emitState(std::move(s)); }
};

class FixtureEpisodsBloc : public EpisodsBloc {
public:
    using EpisodsBloc::EpisodsBloc;
    void publish(EpisodsState s) { emitState(std::move(s)); }
};

inline CategoryPtr category(const QString& id, const QString& title) {
    return std::make_shared<CategoryModel>(id, title);
}

struct MovieSpec {
    QString id, categoryId, title, addedAt = QStringLiteral("0"), rating = QStringLiteral("0.0");
    double progress = 0;
    bool liked = false, watched = false;
    QString trailer = {};
};

inline ContentPtr movie(const MovieSpec& m) {
    return std::make_shared<ContentModel>(m.id, m.categoryId, m.title, QString(), m.rating,
                                          QStringLiteral("mp4"), m.addedAt, QString(), m.trailer,
                                          m.liked, m.watched, m.progress);
}

inline EpisodPtr episod(const QString& id, const QString& season, double progress = 0) {
    return std::make_shared<EpisodModel>(id, QStringLiteral("s1"), QStringLiteral("Episode ") + id,
                                         QString(), season, QStringLiteral("mp4"), QString(),
                                         QString(), false, false, progress);
}

// The window the screens are pushed into; the bottom screen stands for home.
struct ScreenHost {
    Navigator nav;
    explicit ScreenHost(int height = 720) {
        nav.resize(1280, height);
        nav.push(new QWidget);
        nav.show();
    }
    template <typename T> T* top() const { return qobject_cast<T*>(nav.top()); }
    // The dialog currently open over the window, if any.
    DialogVeil* veil() const {
        for (DialogVeil* v : nav.findChildren<DialogVeil*>())
            if (v->isVisible()) return v;
        return nullptr;
    }
};
