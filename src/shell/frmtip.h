#pragma once
// The tips window: one usage tip at a time, drawn at random; "Siguiente" draws again,
// "Cerrar" closes (unloads) the window. Modeless; the program keeps one instance.
#include <QDialog>
#include <QStringList>
#include <random>

class QLabel;
class QPushButton;

class frmTip : public QDialog {
    Q_OBJECT
public:
    // The load: seeds the random draw from the clock and loads the tips of the shipped
    // "tips.txt" (or of the lists database), logging "ER TIP001 - …" when none came.
    explicit frmTip(QWidget* dueno = nullptr);
    ~frmTip() override;

    // The program's instance, shown modeless; loaded first (with `dueno` as owner) when
    // it is not loaded. instancia() is the loaded one, or nullptr.
    static frmTip* mostrar(QWidget* dueno = nullptr);
    static frmTip* instancia();

    // Fills TipList (from the lists database's tips for this program version, or from
    // the file `archivo` when the lists have no tips table) and shows a random tip.
    // True when tips were loaded.
    bool LoadTips(const QString& archivo);
    // Shows the tip at TipIndex (nothing changes while there are none).
    void DisplayCurrentTip();

    const QStringList& TipList() const { return TipList_; }
    int TipIndex() const { return TipIndex_; }

private:
    void PickRandomTip();

    QLabel* lblTipText_ = nullptr;
    QPushButton* cmdNextTip_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QStringList TipList_;
    int TipIndex_ = 0;
    std::mt19937 azar_;
};
