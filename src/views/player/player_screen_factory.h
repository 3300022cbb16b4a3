#pragma once
// How other screens open the full-window player on a movie or an episode
// without depending on the player screen's own header.

#include "records/contents_type.h"

#include <memory>

class QWidget;
class SharedItem;
struct AppBlocs;

// A new player screen for a movie (ContentsType::movie, a ContentModel) or an
// episode (ContentsType::episod, an EpisodModel), ready to be pushed on the
// navigator; it pops itself when the user leaves.
QWidget* makePlayerScreen(const AppBlocs& blocs, ContentsType kind,
                          std::shared_ptr<SharedItem> item);
