#pragma once
// One programme line: "start  -  stop   " and the decoded title, amber when
// it is the programme on air. The full form (the catch-up list) lights up
// and shifts right while hovered and is clickable; the compact form (the
// guide strip) never changes on hover.

#include "records/program_model.h"

#include <QWidget>

class QPainter;
#include <functional>

class ProgramItem : public QWidget {
    Q_OBJECT
public:
    ProgramItem(ProgramPtr program, bool compact, bool current, std::function<void()> onClick,
                QWidget* parent = nullptr);

    // "start  -  stop   " in the user's time format (local time).
    static QString timeRange(const ProgramModel& program);
    // The start as a local date in the given pattern ("" when unreadable).
    static QString dayText(const ProgramModel& program, const QString& pattern);

    const ProgramPtr& program() const { return program_; }
    bool isCompact() const { return compact_; }
    bool isCurrent() const { return current_; }
    bool isHovered() const { return hovered_; }
    QColor titleColor() const;
    QColor timeColor() const;

    // The height of a line in the full form (compact lines have no margins).
    static int lineHeight(bool compact);
    // Paints a line into rect, the space below it included: what the widget
    // paints, for the catch-up list's rows too. lit: hovered in the full form.
    static void paintLine(QPainter& p, const QRect& rect, const ProgramModel& program, bool compact,
                          bool current, bool lit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void onHover(bool entered);
    bool lit() const { return hovered_ && !compact_; }

    ProgramPtr program_;
    bool compact_;
    bool current_;
    std::function<void()> onClick_;
    bool hovered_ = false;
};
