#pragma once
// One category of movies, series or channels (also the virtual ones).

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>

struct CategoryModel {
    QString id;
    QString title;

    CategoryModel() = default;
    CategoryModel(QString id_, QString title_) : id(std::move(id_)), title(std::move(title_)) {}

    // "id" required text; "title" in text form, "Unknown" when absent or empty.
    static std::shared_ptr<CategoryModel> fromJson(const boost::json::object& json);
};

using CategoryPtr = std::shared_ptr<CategoryModel>;
using CategoryList = QList<CategoryPtr>;
