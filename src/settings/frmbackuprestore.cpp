/*
 * Lets the user pick a backup file, choose categories in it and restore them into the running
 * program. elegir_archivo_backup supplies the path; the dialog checks the file while it is being
 * built and enables only the categories the file can give. Ticking a box updates the count, the
 * icon and the mode list, and the import button checks the file again, restores, refreshes the
 * main window and reports. During a restore the flag restaurando_ blocks a second start and the
 * closing of the dialog, because repainting also processes pending events.
 */
#include "settings/frmbackuprestore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "carts/carritos.h"
#include "carts/nombres_carrito.h"
#include "core/db_functions.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/texto.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/dialogos.h"
#include "shell/enganches_main.h"
#include "shell/frmmain.h"
#include "shell/ventana_avance.h"

// --- Pictures ---

namespace ImageList_backup {

// Indices start at 1, the odd one of each pair being grey and the even one coloured. Indices 7 and
// 8 both give motif 3, the letter "F", in grey and in colour. Both arrays hold 11 entries, so
// kCantidad must not exceed 22 unless they grow too.
QPixmap imagen(int indice) {
    if (indice < 1 || indice > kCantidad) return QPixmap();
    // One motif per pair: the category's initial on a coloured tile.
    static const char* const kLetras[] = {"P", "G", "C", "F", "U", "★", "P", "C", "A", "E", "$"};
    static const QColor kColores[] = {QColor(70, 110, 200), QColor(40, 150, 70),  QColor(200, 120, 30), QColor(160, 60, 160),
                                      QColor(30, 140, 150), QColor(220, 170, 0),  QColor(120, 90, 60),  QColor(200, 60, 60),
                                      QColor(90, 90, 200),  QColor(180, 80, 40),  QColor(20, 130, 100)};
    const int motivo = (indice - 1) / 2;
    const bool coloreado = indice % 2 == 0;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor relleno = kColores[motivo];
    if (!coloreado) {
        // The grey twin is derived from the tile's own colour by its brightness and then
        // lightened, so a new motif needs only one colour entry.
        const int g = qGray(relleno.rgb());
        relleno = QColor(g, g, g).lighter(130);
    }
    p.setPen(QPen(relleno.darker(160), 1));
    p.setBrush(relleno);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont letra = p.font();
    letra.setPixelSize(11);
    letra.setBold(true);
    p.setFont(letra);
    p.setPen(coloreado ? Qt::white : QColor(245, 245, 245));
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(kLetras[motivo]));
    return pixmap;
}

}  // namespace ImageList_backup

// --- The dialog ---

using namespace Restauracion_Backup;

frmBackupRestore::frmBackupRestore(frmMain* ventana, const QString& archivo)
    : QDialog(ventana), backup_file(archivo), ventana_(ventana) {
    setObjectName(QStringLiteral("frmBackupRestore"));
    setWindowTitle(QStringLiteral("Exportar / Importar Configuración"));
    setModal(true);
    auto* columna = new QVBoxLayout(this);
    auto* Frame1 = new QGroupBox(QStringLiteral("Datos a Importar"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* rej = new QGridLayout(Frame1);
    // Counts only the rows without a mode list, so the object names run Label1, Label2 and so on
    // whatever the row number.
    int etiqueta = 0;
    for (int i = 0; i < kCategorias; ++i) {
        const Categoria& c = categorias()[std::size_t(i)];
        auto* icono = new QLabel(Frame1);
        icono->setFixedSize(16, 16);
        auto* caja = new QCheckBox(QString::fromUtf8(c.titulo), Frame1);
        caja->setObjectName(QString::fromLatin1(c.check));
        iconos_[std::size_t(i)] = icono;
        checks_[std::size_t(i)] = caja;
        rej->addWidget(icono, i, 0);
        rej->addWidget(caja, i, 1);
        // A category without a combo can only be overwritten. Its entry in combos_ is left unset,
        // and the other methods test for that before using it.
        if (c.combo) {
            auto* combo = new QComboBox(Frame1);
            combo->setObjectName(QString::fromLatin1(c.combo));
            combo->setEditable(false);
            combos_[std::size_t(i)] = combo;
            rej->addWidget(combo, i, 2);
        } else {
            auto* fijo = new QLabel(QStringLiteral("(Sobreescribir)"), Frame1);
            fijo->setObjectName(QStringLiteral("Label%1").arg(++etiqueta));
            rej->addWidget(fijo, i, 2);
        }
        // The row number is captured by value, since the loop variable is gone by the time the box
        // is toggled.
        connect(caja, &QCheckBox::toggled, this, [this, i] { Check_Click(i); });
    }
    rej->setColumnStretch(1, 1);
    columna->addWidget(Frame1);

    auto* Frame2 = new QGroupBox(QStringLiteral(" Progreso "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* filaProgreso = new QHBoxLayout(Frame2);
    ProgressBar_progreso = new QProgressBar(Frame2);
    ProgressBar_progreso->setObjectName(QStringLiteral("ProgressBar_progreso"));
    ProgressBar_progreso->setTextVisible(false);
    Label_progeso = new QLabel(Frame2);
    Label_progeso->setObjectName(QStringLiteral("Label_progeso"));
    filaProgreso->addWidget(ProgressBar_progreso, 1);
    filaProgreso->addWidget(Label_progeso);
    columna->addWidget(Frame2);

    auto* botones = new QHBoxLayout;
    Command_Agregar = new QPushButton(QStringLiteral("Importar Configuración"), this);
    Command_Agregar->setObjectName(QStringLiteral("Command_Agregar"));
    Command_cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    Command_cerrar->setObjectName(QStringLiteral("Command_cerrar"));
    botones->addStretch(1);
    botones->addWidget(Command_Agregar);
    botones->addWidget(Command_cerrar);
    columna->addLayout(botones);
    connect(Command_Agregar, &QPushButton::clicked, this, &frmBackupRestore::Command_Agregar_Click);
    connect(Command_cerrar, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it fills the widgets created above. It may show message boxes, which then
    // appear before the dialog itself is on the screen.
    cargar();
}

void frmBackupRestore::fijar_icono(int categoria, int imagen) {
    imagenes_[std::size_t(categoria)] = imagen;
    iconos_[std::size_t(categoria)]->setPixmap(ImageList_backup::imagen(imagen));
}

void frmBackupRestore::cargar() {
    // A file that cannot be restored at all (its configuration missing, damaged or a view) is
    // said so once, as it opens, and nothing in it is offered: the clerk is not first told that
    // one category is left out and then, having chosen, that the whole file is refused.
    QString invalido;
    {
        // The whole file is read: seconds for a backup of years, said in a window of its own
        // (this one is not on the screen yet).
        const General_Functions::ModoOcupado ocupado;
        VentanaAvance ventana(QStringLiteral("Revisando el archivo de backup..."));
        // The list of names is empty because nothing has been chosen yet; the names are passed in
        // the second check, when the import starts. The zeros given to the progress window stand
        // for no known total, so only the elapsed seconds are shown.
        invalido = verificar_backup(backup_file, {}, [&ventana](qint64 milisegundos) {
            ventana.avance(QStringLiteral("Revisando el archivo de backup (") + QString::number(milisegundos / 1000) + QStringLiteral(" s)"), 0, 0);
        });
    }
    for (int i = 0; i < kCategorias; ++i) {
        const Categoria& c = categorias()[std::size_t(i)];
        // For an invalid file the first condition is false, so the table is not looked up and the
        // box stays disabled.
        checks_[std::size_t(i)]->setEnabled(invalido.isEmpty() && Check_Existing_table_backup(QString::fromLatin1(c.tabla), backup_file));
        fijar_icono(i, c.icono_desmarcado);
    }
    cantidad = 0;
    ProgressBar_progreso->setRange(0, 1);
    ProgressBar_progreso->setValue(0);
    // Command_Agregar_Click reads the count back from this label by skipping two characters, so at
    // rest the text must keep the form "0/n".
    Label_progeso->setText(QStringLiteral("0/") + QString::number(cantidad));
    General_Functions::escribir_log(QStringLiteral("Importar Backup - abrio el archivo ") + backup_file, QStringLiteral("A"));
    for (int i = 0; i < kCategorias; ++i) {
        QComboBox* combo = combos_[std::size_t(i)];
        if (!combo) continue;
        DB_Functions::llenar_combo(QString(), combo, QString::fromLatin1(categorias()[std::size_t(i)].modos), DB_Functions::kSelectorListas);
        // A mode can be chosen only once its category is ticked; Check_Click enables the list.
        combo->setEnabled(false);
    }
    if (!invalido.isEmpty()) {
        fuera_.clear();
        General_Functions::escribir_log(QStringLiteral("Importar Backup - ") + invalido, QStringLiteral("A"));
        Dialogos::instancia().mensaje(invalido, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en backup"));
        return;
    }
    // A category the file names but cannot give is not offered silently.
    fuera_ = datos_fuera(backup_file);
    // The text is also kept in fuera_ and repeated in the message after a successful import.
    if (!fuera_.isEmpty()) {
        General_Functions::escribir_log(QStringLiteral("Importar Backup - ") + fuera_, QStringLiteral("A"));
        Dialogos::instancia().mensaje(fuera_, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Importar backup"));
    }
}

void frmBackupRestore::Check_Click(int categoria) {
    const Categoria& c = categorias()[std::size_t(categoria)];
    const bool marcada = checks_[std::size_t(categoria)]->isChecked();
    // Adding or subtracting one is enough because toggled is emitted only when the state really
    // changes. Ticking three boxes and clearing one gives 1, 2, 3, 2, so the count stays equal to
    // the number of ticked boxes.
    cantidad = qint16(cantidad + (marcada ? 1 : -1));
    fijar_icono(categoria, marcada ? c.icono_marcado : c.icono_desmarcado);
    if (QComboBox* combo = combos_[std::size_t(categoria)]) combo->setEnabled(marcada);
    Label_progeso->setText(QStringLiteral("0/") + QString::number(cantidad));
}

void frmBackupRestore::Command_Agregar_Click() {
    if (restaurando_) return;
    // Skips the "0/" to reach the number of ticked boxes: "0/3" gives "3". This works because each
    // way out of a restore that leaves the dialog open also leaves the label starting with "0/".
    if (Label_progeso->text().mid(2) == QLatin1String("0")) {
        // Nothing could be ticked in a file that is no backup (damaged, another file): say so.
        if (const QString problema = verificar_backup(backup_file, {}); !problema.isEmpty()) {
            Dialogos::instancia().mensaje(problema, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en backup"));
            return;
        }
        Dialogos::instancia().mensaje(QStringLiteral("Tiene que seleccionar almenos un elemento a importar."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, QStringLiteral("No hay datos seleccionados"));
        return;
    }
    bool ini = false;
    QList<Pedido> pedidos;
    QStringList nombres;
    for (int i = 0; i < kCategorias; ++i) {
        if (!checks_[std::size_t(i)]->isChecked()) continue;
        const Categoria& c = categorias()[std::size_t(i)];
        const QString nombre = QString::fromLatin1(c.nombre);
        nombres << nombre;
        // The configuration is a file and not a table, so it travels to restaurar as a flag
        // instead of a Pedido. Its name is still added to nombres, so the check of the file covers
        // it.
        if (nombre == QLatin1String("ini")) {
            ini = true;
            continue;
        }
        const QComboBox* combo = combos_[std::size_t(i)];
        // The mode is taken from the visible text of the list: exactly "Sobreescribir" overwrites,
        // and any other text appends. Changing that entry's wording in the list without changing
        // it here would turn overwrites into appends.
        const bool sobre = !combo || combo->currentText() == QLatin1String("Sobreescribir");
        pedidos.append({nombre, sobre ? Modo::Sobreescribir : Modo::Agregar});
    }
    // The window shows it is at work before anything else: the check of the whole backup
    // below reads every page of it, seconds for a file of years.
    restaurando_ = true;
    // The flag above is set first, because mostrar_ahora processes events and a click or a close
    // request could arrive while the file is being read.
    General_Functions::modo_ocupado(true);
    setEnabled(false);
    ProgressBar_progreso->setRange(0, 0);  // at work, with no count yet
    mostrar_ahora();
    // Nothing is replaced unless the whole file can be read as a backup of this layout.
    const QString problema = verificar_backup(backup_file, nombres, [this](qint64) { mostrar_ahora(); });
    // Everything switched on for the check is switched back before the message. The ticks and
    // modes are left alone, so the user can change the selection and try again.
    if (!problema.isEmpty()) {
        General_Functions::modo_ocupado(false);
        setEnabled(true);
        restaurando_ = false;
        ProgressBar_progreso->setRange(0, 1);
        ProgressBar_progreso->setValue(0);
        Dialogos::instancia().mensaje(problema, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Error en backup"));
        return;
    }

    // From here the bar has a real scale, one step for each ticked category, replacing the moving
    // bar without a count.
    ProgressBar_progreso->setRange(0, cantidad);
    ProgressBar_progreso->setValue(0);
    mostrar_ahora();
    // The restore counts a category when it is done, the last one only once all of it is kept.
    const auto avanzar = [&](int hechos) {
        ProgressBar_progreso->setValue(hechos);
        Label_progeso->setText(QString::number(hechos) + QLatin1Char('/') + QString::number(cantidad));
        mostrar_ahora();
    };
    QString fallo;
    // Filled in through the pointer by restaurar, so it still tells which parts were changed after
    // an exception has left that call.
    Hecho hecho;
    try {
        // The configuration category comes first in the order; its file is replaced
        // together with the tables' commit.
        restaurar(backup_file, pedidos, ini, avanzar, &hecho);
        // Written after the restore has returned. If a log line throws, the catch sets fallo
        // although the data is already in place, and hecho is what tells the two cases apart.
        for (const Pedido& p : pedidos) General_Functions::escribir_log(linea_log(p, backup_file), QStringLiteral("A"));
    } catch (const ErrorBrisolvek& error) {
        fallo = causa_del_fallo(error);
        // A file gone between the check and the restore is said as such.
        if (!hecho.tablas && !hecho.configuracion)
            if (const QString causa = causa_ilegible(backup_file); !causa.isEmpty())
                fallo = QStringLiteral("el archivo de backup ya no se puede leer (") + causa + QLatin1Char(')');
        General_Functions::escribir_log(QStringLiteral("Importar Backup - No se pudieron importar los datos de ") + backup_file +
                                            QStringLiteral(": ") + DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
    }
    // Whatever failed after everything asked was changed (a log line) leaves it changed.
    const bool todo = (pedidos.isEmpty() || hecho.tablas) && (!ini || hecho.configuracion);
    if (fallo.isEmpty() || hecho.tablas || hecho.configuracion) refrescar_ventana();
    General_Functions::modo_ocupado(false);
    setEnabled(true);
    restaurando_ = false;
    const QString omitidas = texto_omitidas(hecho.omitidas);
    // Both conditions are needed: a failure with everything done is only a missing log entry, and
    // it is reported below with the success and a warning icon.
    if (!fallo.isEmpty() && !todo) {
        // The tables are one change; the configuration file is replaced only after it.
        const QString texto = hecho.tablas ? QStringLiteral("Se importaron los datos seleccionados, pero no se pudo restaurar la configuración: ") +
                                                 fallo + QStringLiteral(". La configuración actual no se modificó.") +
                                                 (omitidas.isEmpty() ? QString() : General_Functions::kCrLf + omitidas)
                                           : QStringLiteral("No se pudieron importar los datos del backup: ") + fallo +
                                                 QStringLiteral(". Los datos actuales no se modificaron.");
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en backup"));
        // Back to the resting state, because the dialog stays open and the next click reads the
        // count from this label again.
        ProgressBar_progreso->setValue(0);
        Label_progeso->setText(QStringLiteral("0/") + QString::number(cantidad));
        return;
    }
    // What the appends left out, and what the file could not give, are said with the success. A
    // waiting note that names no invoice's voucher is said too: no restore can tell its invoice.
    QString texto = fallo.isEmpty() ? QStringLiteral("Se importaron los datos del backup exitosamente.")
                                    : QStringLiteral("Se importaron los datos del backup, pero no se pudo anotar en el registro: ") + fallo +
                                          QLatin1Char('.');
    // Each part is added only when it has something to say, so an import with nothing left out
    // gives a single sentence.
    if (!omitidas.isEmpty()) texto += General_Functions::kCrLf + omitidas;
    if (!fuera_.isEmpty()) texto += General_Functions::kCrLf + fuera_;
    if (const QString notas = Facturacion::aviso_notas_sin_comprobante(); !notas.isEmpty()) texto += General_Functions::kCrLf + notas;
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, fallo.isEmpty() ? Dialogos::Icono::Informacion : Dialogos::Icono::Exclamacion,
                                  QStringLiteral("Datos importados"));
    accept();
}

// repaint draws the dialog at once, and processEvents delivers what is waiting, so the screen
// stays alive during long work on this same thread. User input may be delivered too, which is why
// callers first set restaurando_ and disable the dialog.
void frmBackupRestore::mostrar_ahora() {
    repaint();
    QApplication::processEvents();
}

// The Cerrar button, the Escape key and the window's close box all arrive here, so this one test
// keeps the dialog open until the restore has ended.
void frmBackupRestore::reject() {
    if (!restaurando_) QDialog::reject();
}

// Reloads the views of the main window that show restored data. Each hook may be unset and is
// tested before the call, and without a main window there is nothing to do.
void frmBackupRestore::refrescar_ventana() {
    if (!ventana_) return;
    frmMain& v = *ventana_;
    const Enganches_frmMain& e = frmMain::enganches();
    if (e.Inicializar_tab_configuracion) e.Inicializar_tab_configuracion(v);
    if (e.cargar_grilla) e.cargar_grilla(v, QString(), QStringLiteral("DataGridViewProveedores"));
    if (e.Inicializar_tab_novedades) e.Inicializar_tab_novedades(v);
    if (e.Inicializar_ListGrid_pedidos) e.Inicializar_ListGrid_pedidos(v);
    v.SSTab1()->setCurrentIndex(frmMain::kClientes);
    if (Carritos::CarritosVentana* carritos = Carritos::CarritosVentana::de(v)) Carritos::poner_nombres_carritos(*carritos);
}

namespace Tab_Configuracion {

// Returns an empty string both when the user cancels and when the path is not recognised; in both
// cases the user has already been told, so the caller just stops.
QString elegir_archivo_backup() {
    const auto log = [](const QString& m) { General_Functions::escribir_log(m, QStringLiteral("A")); };
    log(QStringLiteral("Backup - Se Intenta importar el archivo de log desde el form principal"));
    log(QStringLiteral("Backup - Se Procede a abrir el formulario para seleccionar archivos 'cdlFiles'."));
    const QString ruta = Dialogos::instancia().abrir_archivo(QStringLiteral("Seleccione un archivo de backup"),
                                                             QStringLiteral("Backup Brisolvek (Backup_Brisolvek*.zvqabup)"));
    log(QStringLiteral("Backup - Se abrio el formulario para seleccionar archivos 'cdlFiles'"));
    if (ruta.isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("Por favor seleccione un archivo de backup de Brisolvek"), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, QStringLiteral("Importar backup"));
        log(QStringLiteral("Configuración - Se intento importar un backup pero no se selecciono ninguna carpeta de destino"));
        return QString();
    }
    log(QStringLiteral("Backup - Se procede a trabajar con el archivo '") + ruta + QStringLiteral("'"));
    // A first filter on the text of the path, with exact case. The content of the file is examined
    // later, when the dialog loads it.
    if (!ruta.contains(QStringLiteral("Backup_Brisolvek"), Qt::CaseSensitive)) {
        Dialogos::instancia().mensaje(QStringLiteral("El archivo no se reconoce como un backup de Brisolvek. Por favor verifique que el nombre "
                                                     "archivo sea: Backup_Brisolvek_yyyymmdd.zvqabup. Ejemplo: Backup_Brisolvek20160714.zvqabup"),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Advertencia"));
        log(QStringLiteral("Configuración - Se intento importar un archivo de backup que no es de backup"));
        return QString();
    }
    return ruta;
}

void importar_backup(frmMain& ventana) {
    const QString ruta = elegir_archivo_backup();
    if (ruta.isEmpty()) return;
    // The constructor already checks the file and reports its problems. With an unusable file the
    // dialog still opens, with every category disabled. The result of exec is not needed, since
    // the dialog does the restore and the refresh itself.
    frmBackupRestore dialogo(&ventana, ruta);
    dialogo.exec();
}

}  // namespace Tab_Configuracion

#include "moc_frmbackuprestore.cpp"
