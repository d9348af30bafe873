#pragma once
// What the two statistics windows share: the title made of the chosen year
// and the report's name, the supervising unit (code picker) and year list,
// the figure grid, computing and printing into the statistics workbook.
#include "core/review/Statistics.h"
#include "core/fields/cFieldItem.h"
#include "winkit/Form.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quenby {

class StatisticsWindow : public Form {
    Q_OBJECT
public:
    void setUp() override;

protected:
    // Works the figures out into the list, each appended once known: after a
    // failure the list holds those worked out before it. The stored amounts
    // the sums could not use are named in the text list.
    using Compute =
        std::function<void(const corv::review::StatisticsFilter&, QList<corv::review::Figure>&, QStringList&)>;
    StatisticsWindow(const QString& className, const QString& caption, const QString& title,
                     const QList<corv::review::FigureRow>& grid, int sheet, Compute compute);
    void closingActions() override;

private:
    void cmdTongji_Click();
    void cmdPrint_Click();

    QString m_caption;
    QList<corv::review::FigureRow> m_grid;
    int m_sheet;
    Compute m_compute;
    corv::cFieldItem m_unit;
    QLabel* lblYear;
    QLabel* lblTitle;
    QLineEdit* txtDept;
    QComboBox* cboYear;
    QPushButton* cmdTongji;
    QPushButton* cmdPrint;
    QPushButton* cmdExit;
};

} // namespace quenby
