#pragma once
// The search and sort indexes of a catalogue's movie and series lists, made
// on a worker as soon as the catalogue state machine publishes the lists, so
// that opening the movies or series screen finds them ready instead of
// indexing 150 000 titles (their sort orders and counts by category) behind a
// spinner. It lives as a child of the state machine it watches; a screen
// without one (tests, benchmarks) indexes on its own as before. Only the
// latest list of each kind is kept.

#include "blocs/content/content_bloc.h"
#include "records/content_index.h"
#include "records/contents_type.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class ContentIndexCache : public QObject {
    Q_OBJECT
public:
    // Lists from this size on are indexed on a worker: 150 000 titles take a
    // few hundred milliseconds with their sort orders; a few thousand, a
    // millisecond (the screen makes those itself).
    static constexpr qsizetype indexOnWorkerFrom = 5000;

    struct Built {
        std::shared_ptr<ContentIndex> index;
        QHash<QString, int> counts; // by category only: flags change in place on the UI thread
    };

    // Watches content's states from now on.
    static ContentIndexCache* attach(ContentBloc* content);
    // The one watching content, or null.
    static ContentIndexCache* of(const ContentBloc* content);

    // Starts indexing items of kind (movie or series) on a worker unless they
    // are indexed or being indexed already; built() follows.
    void prepare(ContentsType kind, const ContentList& items);
    // The index of exactly these items, when it is ready.
    std::optional<Built> ready(ContentsType kind, const ContentList& items) const;

Q_SIGNALS:
    void built(ContentsType kind);

private:
    explicit ContentIndexCache(ContentBloc* content);
    void onState();

    struct Entry {
        ContentList items; // the list indexed or being indexed
        std::optional<Built> built;
        quint64 job = 0;
    };
    Entry& entry(ContentsType kind) { return kind == ContentsType::series ? series_ : movies_; }
    const Entry& entry(ContentsType kind) const { return kind == ContentsType::series ? series_ : movies_; }

    ContentBloc* content_;
    Entry movies_, series_;
    quint64 jobs_ = 0;
    bool pending_ = false; // a look at the state is due
};
