#pragma once
// The category column of the live TV, movie and series screens: the rows of
// a CategoryListModel painted by CategoryItem, dragged with the mouse, and a
// click that asks for the parental PIN before an adult category is chosen.

#include "records/contents_type.h"

#include <functional>

class CategoryListModel;
class QWidget;
class UtilRepository;
class VirtualListView;

// choose runs with the clicked row once it may (never after screen is gone).
VirtualListView* makeCategoryColumn(CategoryListModel* model, ContentsType kind, UtilRepository& util, QWidget* screen,
                                    std::function<void(int row)> choose);
