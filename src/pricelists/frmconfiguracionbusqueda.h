#pragma once
// The search settings dialog "Parámetros de configuración de la Búsqueda": one check box
// per option with a picture of its state, three of them with a list. Every change is
// stored at once in the configuration store; "Volver" closes it, there is no cancel.
#include <QDialog>
#include <QList>
#include <memory>

class ListaImagenes;
class QCheckBox;
class QComboBox;
class QLabel;

class FrmConfiguracionBusqueda : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog and loads the stored settings into it.
    explicit FrmConfiguracionBusqueda(QWidget* parent = nullptr);
    ~FrmConfiguracionBusqueda() override;

    // Opens a new dialog modally over `dueno` and returns when the user closes it.
    static void mostrar(QWidget* dueno);

    // The picture (from 1) that an option's picture box shows now; for tests.
    int imagen_mostrada(int opcion) const { return mostradas_.value(opcion); }

private:
    void Form_Load();
    void Check_Click(int opcion);
    void Combo_Click(int lista);
    void mostrar_imagen(int opcion, int imagen);

    bool cargando_ = false;
    std::shared_ptr<ListaImagenes> ImageList1_;
    QList<QCheckBox*> casillas_;
    QList<QLabel*> imagenes_;
    QList<int> mostradas_;
    QList<QComboBox*> listas_;
};
