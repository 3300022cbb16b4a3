#pragma once
// A small catalogue for the screen tests (live TV, movies and series, their
// details, latest items, the lock lists): state machines whose state a test
// sets directly, records built with their plain constructors, and a
// navigator window to push screens on. CatalogueFixture puts them together
// over a fresh data directory.
//
// Header only: the screens it hands out live above the support library's
// layer, so only the widget tests, which link them, include it.

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/service_registry.h"
#include "repositories/storage_repository.h"
#include "test_env.h"
#include "ui/navigator.h"
#include "ui/ui_util.h"
#include "views/common/content_deps.h"

#include <QApplication>
#include <QCoroTask>
#include <QTest>
#include <memory>

class FixtureContentBloc : public ContentBloc {
public:
    using ContentBloc::ContentBloc;
    // A test may have changed anything in place before publishing: the
    // screens take the state as wholly new.
    void publish(ContentState s) { emitState(std::move(s), ContentChangesOf::everything()); }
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
    return std::make_shared<ContentModel>(m.id, m.categoryId, m.title, QString(), m.rating, QStringLiteral("mp4"),
                                          m.addedAt, QString(), m.trailer, m.liked, m.watched, m.progress);
}

inline EpisodPtr episod(const QString& id, const QString& season, double progress = 0) {
    return std::make_shared<EpisodModel>(id, QStringLiteral("s1"), QStringLiteral("Episode ") + id, QString(), season,
                                         QStringLiteral("mp4"), QString(), QString(), false, false, progress);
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

// A fresh data directory with one playlist's data box open, the catalogue
// and episode state machines, and a window 1280 wide.
//
//     std::unique_ptr<CatalogueFixture> f;            // made in init(), reset in cleanup()
//     f->publish(catalogue());
//     auto* screen = f->push(new ContentScreen(f->deps(), ContentsType::movie));
class CatalogueFixture {
public:
    explicit CatalogueFixture(const QString& playlistId = QStringLiteral("p1"), int windowHeight = 720)
        : content(std::make_unique<FixtureContentBloc>()), episods(std::make_unique<FixtureEpisodsBloc>()),
          host(std::make_unique<ScreenHost>(windowHeight)) {
        if (!QCoro::waitFor(storage().initDataStroage(playlistId)))
            qFatal("CatalogueFixture: the data box of %s did not open", qPrintable(playlistId));
    }
    ~CatalogueFixture() {
        // The screens go before the state machines they watch.
        host.reset();
        episods.reset();
        content.reset();
    }

    StorageRepository& storage() { return locator<StorageRepository>(); }
    // What a screen gets from its opener: these state machines and the
    // registry's repositories.
    ContentDeps deps() const {
        AppBlocs blocs;
        blocs.content = content.get();
        blocs.episods = episods.get();
        return ContentDeps::fromRegistry(blocs);
    }
    void publish(ContentState s) { content->publish(std::move(s)); }
    template <typename T> T* push(T* screen) {
        host->nav.push(screen);
        return screen;
    }
    // A new window of the given height; the old one goes with its screens.
    void newWindow(int height) {
        host.reset();
        host = std::make_unique<ScreenHost>(height);
    }

    TestEnv env; // first in, last out: the boxes close after everything else
    std::unique_ptr<FixtureContentBloc> content;
    std::unique_ptr<FixtureEpisodsBloc> episods;
    std::unique_ptr<ScreenHost> host;
};
