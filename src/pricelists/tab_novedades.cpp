/*
 * Builds the price-news tab in code, fills its grid on request and shows the old and new values of
 * the row the user picks. One object per window holds the controls, and later calls find it by
 * name among the window's children. Inicializar_tab_novedades has to run first, since it creates
 * that object and sets the columns. A search then turns the two lists' texts into a filter for the
 * shared grid loader, and a row change reads the entry by the ID in column 0. The flag cargando_
 * keeps the second path quiet while the loader works.
 */
#include "pricelists/tab_novedades.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/log.h"
#include "grid/listgrid.h"
#include "platform/calculadora.h"
#include "platform/dialogos.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/impresion_grilla.h"
#include "shell/frmmain.h"

namespace Tab_Novedades {
namespace {

// The constructor sets this name and de() looks it up. If the two differed, de() would return
// nullptr and each Inicializar_tab_novedades would build another set of controls on the same page.
const QString kNombreObjeto = QStringLiteral("Tab_Novedades");

// Both sides of the detail are built from the same row of the table, with the side's letter
// appended: "tcosto" gives "tcostov" on the old side and "tcoston" on the new one. The labels hold
// accented letters, so they are read as UTF-8.
struct Caja {
    const char* nombre;  // without the side's "v" or "n"
    const char* rotulo;
};
// In CampoNovedad order.
const Caja kCajas[kCamposNovedad] = {{"tgrupo", "Rubro"},          {"tcodigo", "Código"},        {"tmarca", "Marca"},
                                     {"tdescripcion", "Descripción"}, {"tobservaciones", "Observaciones"}, {"tudemedida", "U. de Medida"},
                                     {"tmoneda", "Moneda"},          {"tcosto", "Precio de Lista"}, {"tlista", "Lista"}};

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& ayuda) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    return b;
}

}  // namespace

// The window is the QObject parent: it deletes this object, and de() can find it among the
// window's direct children.
SolapaNovedades::SolapaNovedades(frmMain& ventana) : QObject(&ventana), ventana_(ventana) {
    setObjectName(kNombreObjeto);
    crear_controles();
}

SolapaNovedades* SolapaNovedades::de(const frmMain& ventana) {
    return ventana.findChild<SolapaNovedades*>(kNombreObjeto, Qt::FindDirectChildrenOnly);
}

// Runs once per object, from the constructor. What is added to columna first stands highest:
// filters, grid, detail.
void SolapaNovedades::crear_controles() {
    QWidget* pagina = ventana_.pagina_SSTab1(frmMain::kNovedades);
    auto* columna = new QVBoxLayout(pagina);

    auto* filtros = new QHBoxLayout;
    proveedores_ = new QComboBox(pagina);
    proveedores_->setObjectName(QStringLiteral("ComboBox_Proveedores"));
    proveedores_->setMinimumContentsLength(24);
    tipos_ = new QComboBox(pagina);
    tipos_->setObjectName(QStringLiteral("ComboBox_TN"));
    filtrar_ = boton(pagina, QStringLiteral("filtrar_novedades"), QStringLiteral("Buscar"), QString());
    imprimir_ = boton(pagina, QStringLiteral("Btn_Print_novedades"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir las novedades"));
    exportar_ = boton(pagina, QStringLiteral("Command2"), QStringLiteral("Excel"), QStringLiteral("Exportar las novedades a una planilla"));
    calculadora_ = boton(pagina, QStringLiteral("btn_calc"), QStringLiteral("Calculadora"), QStringLiteral("Abrir la calculadora"));
    filtros->addWidget(new QLabel(QStringLiteral("Proveedor"), pagina));
    filtros->addWidget(proveedores_, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Tipo de Novedad"), pagina));
    filtros->addWidget(tipos_, 1);
    filtros->addWidget(filtrar_);
    filtros->addStretch(1);
    filtros->addWidget(imprimir_);
    filtros->addWidget(exportar_);
    filtros->addWidget(calculadora_);
    columna->addLayout(filtros);

    grilla_ = new ListGrid(pagina);
    grilla_->setObjectName(QStringLiteral("DataGridViewNovedades"));
    columna->addWidget(grilla_, 1);

    auto* detalle = new QHBoxLayout;
    // Builds one side of the detail, fills the given array in CampoNovedad order and returns the
    // grid layout so that the caller can add to it, which only the new side needs.
    const auto marco = [&](const QString& nombre, const QString& titulo, std::array<QLineEdit*, kCamposNovedad>& cajas, QChar lado) {
        auto* m = new QGroupBox(titulo, pagina);
        m->setObjectName(nombre);
        auto* rejilla = new QGridLayout(m);
        // Row, column pair and span of each box: description and observations across.
        static const int kLugar[kCamposNovedad][3] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 0, 5}, {2, 0, 5},
                                                      {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {4, 0, 1}};
        // Each column pair takes two grid columns, label then box. The brand, {0, 2, 1}, has its
        // label in column 4 and its box in column 5; the description, {1, 0, 5}, has its label in
        // column 0 and its box across columns 1 to 5.
        for (int i = 0; i < kCamposNovedad; ++i) {
            cajas[i] = new QLineEdit(m);
            cajas[i]->setObjectName(QString::fromLatin1(kCajas[i].nombre) + lado);
            cajas[i]->setReadOnly(true);
            rejilla->addWidget(new QLabel(QString::fromUtf8(kCajas[i].rotulo), m), kLugar[i][0], kLugar[i][1] * 2);
            rejilla->addWidget(cajas[i], kLugar[i][0], kLugar[i][1] * 2 + 1, 1, kLugar[i][2]);
        }
        detalle->addWidget(m, 1);
        return rejilla;
    };
    marco(QStringLiteral("frame_Anterior"), QStringLiteral("Anterior"), anterior_, QLatin1Char('v'));
    QGridLayout* actual = marco(QStringLiteral("Frame_Actual"), QStringLiteral("Actual"), actual_, QLatin1Char('n'));
    // The price change has no old side, so it stays outside the loop: it goes in row 4 beside the
    // list box, whose pair takes columns 0 and 1. Created under the page, it moves to the frame
    // when the frame's layout takes it.
    variacion_ = new QLineEdit(pagina);
    variacion_->setObjectName(QStringLiteral("tvariacionn"));
    variacion_->setReadOnly(true);
    actual->addWidget(new QLabel(QStringLiteral("% Variación"), variacion_->parentWidget()), 4, 2);
    actual->addWidget(variacion_, 4, 3);
    columna->addLayout(detalle);

    // Controls whose operation is not wired in stay disabled.
    imprimir_->setEnabled(Tab_Listas::impresion_disponible());
    // Read once, when the controls are built: the export hook has to be set before the tab's first
    // set-up, or this leaves the button disabled.
    exportar_->setEnabled(bool(frmMain::enganches().exportar_a_excel));

    connect(filtrar_, &QPushButton::clicked, this, [this] { buscar_novedades(); });
    connect(imprimir_, &QPushButton::clicked, this, [this] { Btn_Print_novedades_Click(); });
    connect(exportar_, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(calculadora_, &QPushButton::clicked, this, [this] { btn_calc_Click(); });
    grilla_->eventos.RowColChanged = [this] { mostrar_detalle_novedad(); };
}

void SolapaNovedades::Inicializar_tab_novedades(frmMain& ventana) {
    SolapaNovedades* tab = de(ventana);
    if (!tab) tab = new SolapaNovedades(ventana);
    ListGrid& g = *tab->grilla_;
    g.ClearAll();
    // The ID has to stay in column 0: mostrar_detalle_novedad reads the entry's key from there.
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1, QStringLiteral("#"));
    // The supplier's texts as written.
    const QString& texto = ListGridCodigos::kFormatoTexto;
    g.AddColumn(QStringLiteral("Proveedor"), 4500, 4, 1, texto);
    g.AddColumn(QStringLiteral("Tipo de Novedad"), 3500, 4, 1, texto);
    g.AddColumn(QStringLiteral("Código"), 1000, 4, 0, texto);
    g.AddColumn(QStringLiteral("Rubro"), 2000, 4, 0, texto);
    g.AddColumn(QStringLiteral("Descripción"), 3000, 4, 0, texto);
    g.AddColumn(QStringLiteral("Marca"), 2000, 4, 0, texto);
    g.ColForceFit();
    g.SetRedraw(true);
    // The suppliers of a million articles take a while: listed when the tab first shows.
    ventana.al_mostrar_solapa(frmMain::kNovedades, [tab] {
        DB_Functions::llenar_combo(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_listas ORDER BY Proveedor"), tab->proveedores_,
                                   kTodosProveedores, DB_Functions::kSelectorListas);
    });
    // Emptied first, because addItems appends and a repeated set-up would list each kind twice.
    tab->tipos_->clear();
    tab->tipos_->addItems(tipos_novedad());
    tab->tipos_->setCurrentIndex(0);
}

void SolapaNovedades::vaciar_detalle() {
    for (int i = 0; i < kCamposNovedad; ++i) {
        anterior_[i]->clear();
        actual_[i]->clear();
    }
    variacion_->clear();
}

void SolapaNovedades::buscar_novedades() {
    // Both lists are read as text, so the filter depends on the wording of the entries, not on
    // their positions. The result carries an SQL condition with its values for the loader and a
    // separate condition text for the log.
    const FiltroNovedades filtro = filtro_novedades(proveedores_->currentText(), tipos_->currentText());
    vaciar_detalle();
    // The loader moves the current cell while it empties and fills the grid: the detail
    // stays empty until the user selects an entry.
    cargando_ = true;
    Tab_Listas::cargar_grilla(ventana_, consulta_novedades(filtro.condicion_sql), Tab_Listas::kGrillaNovedades, filtro.valores);
    cargando_ = false;
    General_Functions::escribir_log(
        QStringLiteral("Novedades - se realizo una búsqueda de novedades con la siguiente condicion: ") + filtro.condicion, QStringLiteral("A"));
}

void SolapaNovedades::mostrar_detalle_novedad() {
    const ListGrid& g = *grilla_;
    if (cargando_ || g.row() < 0) return;
    DetalleNovedad d;
    try {
        // If the read throws, d keeps its default values and the code below still writes them, so
        // the previous entry's texts do not remain beside the newly selected row.
        d = leer_detalle_novedad(g.CellText(g.row(), 0));
    } catch (const ErrorBrisolvek&) {
        // The query has logged its failure; the detail stays empty.
    }
    const auto escribir = [](QLineEdit* caja, const QString& texto) {
        caja->setText(texto);
        caja->setCursorPosition(0);  // a long text shows from its start
    };
    for (int i = 0; i < kCamposNovedad; ++i) {
        escribir(anterior_[i], d.anterior[i]);
        escribir(actual_[i], d.actual[i]);
    }
    variacion_->setText(d.variacion);
    // A fixed text colour on a fixed background: a dark desktop palette still shows it.
    QPalette paleta = variacion_->palette();
    paleta.setColor(QPalette::Text, d.color_variacion);
    paleta.setColor(QPalette::Base, Qt::white);
    variacion_->setPalette(paleta);
}

void SolapaNovedades::Btn_Print_novedades_Click() { Tab_Listas::imprimir_grilla(ventana_, *grilla_, QStringLiteral("novedades")); }

void SolapaNovedades::Command2_Click() {
    // Does nothing without the hook, also when called directly and not through the button.
    if (const auto& exportar = frmMain::enganches().exportar_a_excel) exportar(ventana_, QStringLiteral("novedades"), nullptr, QString(), QString());
}

void SolapaNovedades::btn_calc_Click() {
    if (!Calculadora::iniciar())
        Dialogos::instancia().mensaje(QStringLiteral("No se encontró una calculadora instalada en este equipo."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, QStringLiteral("Calculadora"));
}

}  // namespace Tab_Novedades

#include "moc_tab_novedades.cpp"
