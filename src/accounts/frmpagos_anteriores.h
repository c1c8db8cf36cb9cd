#pragma once
// The payment history of one expense or invoice of the outgoings ledger: its payments,
// newest first, and the deletion of one of them, which puts the entry's next due date back
// to the one entered with its newest remaining payment.
#include <QDialog>

class QGroupBox;
class QPushButton;
class ListGrid;

class FrmPagos_anteriores : public QDialog {
    Q_OBJECT
public:
    explicit FrmPagos_anteriores(QWidget* parent = nullptr);

    // Shows the history of the entry `id` modally, without owner; true when a payment was
    // deleted during the visit.
    static bool mostrar(qint64 id);

    qint64 PAGO_ID = 0;         // the expense or invoice whose payments are listed
    bool PAGO_BORRADO = false;  // a payment was deleted (reset by each load)

    // The load: heading, columns and payments (run again after a deletion).
    void Form_Load();
    void populate_historial_pagos_grid();
    // Deletes the selected payment after asking (Command_Eliminar).
    void eliminar_Pago();

private:
    void crear_controles();
    void selection_changed();

    QGroupBox* Frame_historial_ = nullptr;
    ListGrid* ListGrid_historial_Pagos_ = nullptr;
    QPushButton* Command_Eliminar_ = nullptr;
    QPushButton* Command_cancelar_ = nullptr;
};
