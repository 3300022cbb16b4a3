/*
 * Stateless helpers that test the window's height and set up scroll areas in place.
 */
#include "ui/ui_util.h"

#include "ui/drag_scroller.h"

#include <QAbstractScrollArea>
#include <QListView>

namespace UiUtil {

bool isFullScreenHeight(int windowHeight) { return windowHeight > 720; }

// A null context gives false, the smaller layout.
bool isFullScreen(const QWidget* context) { return context && isFullScreenHeight(context->window()->height()); }

void setScrollBehavior(QAbstractScrollArea* area) { DragScroller::install(area); }

void setTransparentBackground(QAbstractScrollArea* area) {
    // Type selectors match subclasses too, so a VirtualGridView takes the QListView rule; without
    // a selector the background would cascade to child widgets.
    const QLatin1String type(qobject_cast<QListView*>(area) ? "QListView" : "QScrollArea");
    area->setStyleSheet(QStringLiteral("%1 { background: transparent; }").arg(type));
}

} // namespace UiUtil
