/*
 * Builds a stack whose index 0 is the spinner page, so that page has to be added before any
 * column.
 */
#include "ui/loading_pages.h"

#include "ui/loading_widget.h"

#include <QVBoxLayout>

LoadingPages::LoadingPages(QWidget* host) : QStackedLayout(host) {
    auto* loading = new QWidget;
    auto* centre = new QVBoxLayout(loading);
    centre->addWidget(new LoadingWidget(spinnerSize), 0, Qt::AlignCenter);
    addWidget(loading);
}

int LoadingPages::addColumn(QWidget* header, QWidget* body, const QMargins& margins, int spacing) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    column->addWidget(header);
    // Stretch 1 against the header's 0 hands the body the spare height.
    column->addWidget(body, 1);
    return addWidget(page);
}
