/*
 * Builds the fixed-size start window from a twips design table and keeps the chosen mode. Each
 * option's toggled signal records its mode through choose. Next then either warns or hides this
 * window and builds the mode window from the factory at that mode's index, keeping ownership of
 * it. Exit and closing the window both go straight to Environment::endProgram.
 */
#include "frmstart.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "environment.h"
#include "logo.h"
#include "twips.h"

namespace {

const QString kCaption = QStringLiteral("Tillcast v2.5- Quillon");
const QString kNoChoicePrompt = QStringLiteral("Select one of the options");
const QString kNoChoiceCaption = QStringLiteral("Quillon - POS LAN Simulator");
// The design size in twips, divided by 15, is 329 by 418 pixels.
constexpr QSize kClientSize{4935 / kTwipsPerPixel, 6270 / kTwipsPerPixel};
const QColor kBackground(224, 224, 224);

struct OptionDesign {
    Mode mode;
    const char* name;
    const char* caption;
    QRect geometry;
};

// Rows follow the order of the Mode enum. The constructor stores each button at its mode's index,
// which the tab order below relies on.
constexpr std::array<OptionDesign, kModeCount> kOptions{{
    {Mode::ServStatic, "OptionStatic", "Static Tillcast (DVR = Client)",
     twips(840, 600, 3495, 375)},
    {Mode::ServDynamic, "OptionDynamic", "Dynamic Tillcast (DVR = Client)",
     twips(840, 1560, 3495, 375)},
    {Mode::ClientStatic, "OptionClientSta", "Static Tillcast (DVR = Server)",
     twips(840, 2520, 3495, 375)},
    {Mode::RS232, "OptionRS232", "RS232 Simulator", twips(840, 3480, 3495, 375)},
}};

// The whole designed rectangle of an option reacts to the mouse, not just its caption.
class OptionButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    // The default hit test covers only the indicator and text; this widens it to the whole widget
    // rectangle.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QFont sansSerif(qreal points) {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setPointSizeF(points);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    button->setGeometry(geometry);
    button->setFont(sansSerif(9.75));
    return button;
}

}  // namespace

// With CustomizeWindowHint, only the title and close hints listed are shown, so the window has no
// minimise or maximise button.
FrmStart::FrmStart(Environment& environment, ModeWindowFactories factories, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_environment(environment),
      m_factories(std::move(factories)) {
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(brandLogo(QSize(64, 64))));
    setFixedSize(kClientSize);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);

    for (const OptionDesign& design : kOptions) {
        auto* option = new OptionButton(QString::fromLatin1(design.caption), this);
        option->setObjectName(QString::fromLatin1(design.name));
        option->setAccessibleName(option->text());
        option->setGeometry(design.geometry);
        option->setFont(sansSerif(8.25));
        const Mode mode = design.mode;
        // toggled also fires on the option being unchecked. Only the newly checked one records its
        // mode.
        connect(option, &QRadioButton::toggled, this, [this, mode](bool checked) {
            if (checked) choose(mode);
        });
        m_options[static_cast<int>(mode)] = option;
    }

    auto* nextButton =
        makeButton(this, "NextButton", QStringLiteral("Next"), twips(960, 4440, 1215, 375));
    auto* exitButton =
        makeButton(this, "ExitButton", QStringLiteral("Exit"), twips(2760, 4440, 1215, 375));
    connect(nextButton, &QPushButton::clicked, this, &FrmStart::next);
    connect(exitButton, &QPushButton::clicked, this, [this] { m_environment.endProgram(); });

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAccessibleName(QStringLiteral("Tillcast logo"));
    image->setGeometry(twips(1680, 5040, 1545, 645));
    // The pixmap is drawn after setGeometry so it matches the label's final 103 by 43 size.
    image->setPixmap(brandLogo(image->size()));

    // Tab order of the design: Static, Dynamic, Next, Exit, then the two later options.
    const std::array<QWidget*, 6> tabOrder{m_options[0], m_options[1], nextButton,
                                           exitButton,   m_options[2], m_options[3]};
    // Chains each widget to the next: Static, Dynamic, Next, Exit, ClientStatic, RS232.
    for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // Focus starts on the first option, but no option is checked, so m_mode stays empty until the
    // user picks one.
    m_options[0]->setFocus();
}

FrmStart::~FrmStart() = default;

void FrmStart::choose(Mode mode) { m_mode = mode; }

void FrmStart::next() {
    // With no mode chosen, the warning is shown and nothing else changes.
    if (!m_mode) {
        m_environment.warn(this, kNoChoicePrompt, kNoChoiceCaption);
        return;
    }
    // The start window is hidden before the mode window is built and is never shown again.
    hide();
    // The returned window is owned by m_modeWindow, so it lives as long as this start window.
    m_modeWindow = m_factories[static_cast<int>(*m_mode)]();
    m_modeWindow->show();
}

void FrmStart::closeEvent(QCloseEvent* event) {
    event->accept();
    // Ends the program without asking, whether or not a mode was chosen.
    m_environment.endProgram();
}
