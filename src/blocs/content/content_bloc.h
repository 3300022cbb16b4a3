#pragma once
// PLACEHOLDER until the catalogue state machine lands: only the two
// operations the playlist selection needs. Replace wholesale, keeping
// loadContents(m3uUrl) and clear().

#include "blocs/bloc.h"

#include <QString>

struct ContentState {
    int status = 0;
    bool operator==(const ContentState&) const = default;
};

class ContentBloc : public Bloc<ContentState> {
public:
    ContentBloc() : Bloc<ContentState>(ContentState{}) {}
    void loadContents(const QString& m3uUrl = QString()) { lastM3uUrl = m3uUrl; ++loadCount; }
    void clear() { ++clearCount; }

    QString lastM3uUrl;
    int loadCount = 0;
    int clearCount = 0;
};
