#include "ui/ui_util.h"

#include "ui/drag_scroller.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace UiUtil {

bool isFullScreenHeight(int windowHeight) { return windowHeight > 720; }

bool isFullScreen(const QWidget* context) {
    return context && isFullScreenHeight(context->window()->height());
}

void setScrollBehavior(QAbstractScrollArea* area) { DragScroller::install(area); }

} // namespace UiUtil
