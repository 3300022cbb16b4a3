#pragma once
// One subtitle or audio track as the engine lists it.

#include <QString>

struct PlayerTrack {
    // The engine's track number as text, or one of the pseudo-tracks "auto"
    // (the engine chooses) and "no" (no track).
    QString id;
    QString language; // empty when the file does not say
    QString title;    // empty when the file does not say

    bool isPseudo() const { return id == QLatin1String("auto") || id == QLatin1String("no"); }
    static PlayerTrack autoTrack() { return {QStringLiteral("auto"), {}, {}}; }
    static PlayerTrack noTrack() { return {QStringLiteral("no"), {}, {}}; }

    bool operator==(const PlayerTrack&) const = default;
};
