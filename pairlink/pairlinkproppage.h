#pragma once

#include <QWidget>

// The control's one property page, "General". It shows a note only and exchanges no values with
// the control.
class PairlinkPropPage : public QWidget {
    Q_OBJECT

  public:
    explicit PairlinkPropPage(QWidget* parent = nullptr);
};
