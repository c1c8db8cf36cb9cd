// ListGrid: the comma-separated export of the grid's content and the saved column order
// and widths (per-user settings store, one section per grid).
#include "core/texto.h"
#include "grid/listgrid_csv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <vector>

#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/listgrid.h"
#include "grid/listgrid_texto.h"
#include "platform/dialogos.h"

using namespace ListGridCodigos;

namespace {

using General_Functions::kCrLf;

// Writes the grid as text in two forms, a file on the desktop and keys in the settings store.
// ExportGrid walks m_ColOrder, so the file follows the display order, and builds each line in
// memory before handing it to ArchivoExportacion, whose failures arrive as ErrorBrisolvek and end
// in one message. The layout methods open a SeccionAjustes for the grid's name and keep order and
// widths under separate keys, so either can be saved or loaded without the other. The folder
// returned here is a single value shared by the whole process; while it is empty the real desktop
// is used.
QString& carpeta_pruebas() {
    static QString carpeta;
    return carpeta;
}

// The layout members' store: the program's title as application, the grid name as section.
class SeccionAjustes {
public:
    // The group stays open for the object's lifetime, so the keys passed to leer and escribir are
    // relative to the grid's section and two grids with different names do not mix.
    explicit SeccionAjustes(const QString& grilla) : ajustes_(QStringLiteral("Brisolvek"), Dialogos::kTitulo) {
        ajustes_.beginGroup(grilla);
    }
    QString leer(const QString& clave, const QString& defecto = QString()) const {
        return ajustes_.value(clave, defecto).toString();
    }
    void escribir(const QString& clave, const QString& valor) { ajustes_.setValue(clave, valor); }

private:
    QSettings ajustes_;
};

// Accepts what rVal accepts as a number and rounds it, instead of demanding a strict integer.
int leer_entero(const QString& texto) { return static_cast<int>(Numeros::redondear(ListGrid::rVal(texto), 0)); }

// The export file, written line by line; a failed write stops the export.
class ArchivoExportacion {
public:
    explicit ArchivoExportacion(const QString& ruta) : archivo_(ruta) {}
    void abrir() {
        // An earlier export of the same name is deleted first; if it cannot be, the export fails
        // before anything is written.
        if (archivo_.exists() && !archivo_.remove()) fallar();
        if (!archivo_.open(QIODevice::WriteOnly | QIODevice::Truncate)) fallar();
    }
    void escribir(const QString& texto) {
        // The comparison below is in bytes, so it has to use the encoded size and not the number
        // of characters. The file is not opened in text mode, so the line ends reach it exactly as
        // the caller wrote them.
        const QByteArray datos = texto.toUtf8();
        if (archivo_.write(datos) != datos.size()) fallar();
    }
    void cerrar() { archivo_.close(); }

private:
    // Ends the try block of ExportGrid, which closes the file and shows the number and
    // description.
    [[noreturn]] void fallar() const {
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("Error de acceso a la ruta o el archivo"),
                             QStringLiteral("ListGrid"));
    }
    QFile archivo_;
};

}  // namespace

namespace ListGridCsv {

void fijar_carpeta_escritorio_pruebas(const QString& carpeta) { carpeta_pruebas() = carpeta; }

QString GetDesktopFolder() {
    const QString carpeta = carpeta_pruebas().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                                        : carpeta_pruebas();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // gets here.
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) {
        Dialogos::instancia().mensaje(QStringLiteral("Unknown error"), Dialogos::Botones::Aceptar, Dialogos::Icono::Ninguno);
        return QString();
    }
    return carpeta;
}

void OpenWithShell(const QString& ruta) {
    if (!Dialogos::instancia().abrir_documento(ruta))
        Dialogos::instancia().mensaje(QStringLiteral("Unable to open target file."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion);
}

QString texto_campo(QStringView celda) {
    QString texto = celda.toString();
    // One character for one, so the length stays the same: "a,b" followed by CR LF and "c" becomes
    // "a b", two spaces and "c". Quotation marks are left as they are.
    for (QChar& c : texto)
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return texto;
}

QString texto_simple(double valor) {
    // Passing through float drops digits beyond single precision: 1234.56789 gives 1234.568.
    // QString::number always writes a point, which is why the regional separator is put in
    // afterwards, so that the result can read 1234,568.
    QString texto = QString::number(static_cast<double>(static_cast<float>(valor)), 'g', 7);
    texto.replace(QLatin1Char('.'), Regional::separador_decimal());
    return texto;
}

}  // namespace ListGridCsv

// ---- Export ----

void ListGrid::ExportGrid(const QString& strGridName, bool vbVisibleColsOnly, bool vbVisibleRowsOnly, bool vbBooleanAsText) {
    Dialogos& dialogos = Dialogos::instancia();
    if (LastRow() == -1) {
        dialogos.mensaje(QStringLiteral("No grid rows to export."), Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion);
        return;
    }
    const QString nombre = strGridName + QStringLiteral(".csv");
    const QString ruta = ListGridCsv::GetDesktopFolder() + QLatin1Char('/') + nombre;
    // Takes a table index, not a display position, like the entries of m_ColOrder it is called
    // with.
    auto exportada = [&](int col) { return !vbVisibleColsOnly || m_ColumnTable[static_cast<std::size_t>(col)].Visible; };

    // Only names the file; it is opened inside the try block so that a failure there is reported
    // like any other.
    ArchivoExportacion archivo(ruta);
    try {
        archivo.abrir();
        if (!m_Caption.isEmpty()) archivo.escribir(m_Caption + kCrLf);

        QString linea;
        // Each field is preceded by its comma, so every line begins with an empty field: the
        // headings Name and Qty give ",Name,Qty". The rows and the totals follow the same pattern
        // and stay aligned with the headings.
        for (const int col : m_ColOrder)
            if (exportada(col))
                linea += QLatin1Char(',') + QString(m_ColumnTable[static_cast<std::size_t>(col)].Caption).replace(QLatin1Char(','), QLatin1Char(' '));
        archivo.escribir(linea + kCrLf);

        for (int i = 0; i <= LastRow(); ++i) {
            const RowInfo& fila = FilaEn(i);
            linea.clear();
            // A hidden row that is left out still writes its line end below, so the file keeps one
            // line for each row of the grid.
            if (!vbVisibleRowsOnly || fila.Visible) {
                for (const int col : m_ColOrder) {
                    if (!exportada(col)) continue;
                    const QString texto = ListGridCsv::texto_campo(fila.texto(col));
                    if (!vbBooleanAsText && m_ColumnTable[static_cast<std::size_t>(col)].DataType == kTipoCasilla) {
                        const auto valor = ListGridTexto::leer_booleano(texto);
                        // A checkbox text that cannot be read as a boolean stops the whole export;
                        // the lines already written stay in the file.
                        if (!valor) throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("No coinciden los tipos"),
                                                         QStringLiteral("ListGrid"));
                        linea += *valor ? QStringLiteral(",-1") : QStringLiteral(",0");
                    } else {
                        linea += QLatin1Char(',') + texto;
                    }
                }
            }
            archivo.escribir(linea + kCrLf);
        }

        if (m_TotalsLineShow) {
            linea.clear();
            for (const int col : m_ColOrder) {
                if (!exportada(col)) continue;
                const TotalsEntry& entrada = m_TotalsEntries[static_cast<std::size_t>(col)];
                QString total = entrada.Caption;
                // Only number columns show a total, after the caption and a space if there is a
                // caption: "Sum" and 10 give "Sum 10". Other columns show the caption alone.
                if (m_ColumnTable[static_cast<std::size_t>(col)].DataType == kTipoNumero) {
                    total = (entrada.Caption.isEmpty() ? QString() : entrada.Caption + QLatin1Char(' ')) + TextoTotal(col);
                }
                linea += QLatin1Char(',') + total;
            }
            archivo.escribir(linea);  // the totals line ends the file without a line end
        }
        // Closed before the question below, so that the program that opens the file finds it
        // complete.
        archivo.cerrar();
    } catch (const ErrorBrisolvek& error) {
        archivo.cerrar();
        dialogos.mensaje(QStringLiteral("Error# ") + QString::number(error.numero()) + kCrLf + error.descripcion(),
                         Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("ListGrid.Export"));
        return;
    }

    const auto respuesta = dialogos.mensaje(QStringLiteral("File ") + nombre + QStringLiteral(" was saved to your desktop.") +
                                                kCrLf + QStringLiteral("Do you want to open it?"),
                                            Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta);
    if (respuesta == Dialogos::Respuesta::Si) ListGridCsv::OpenWithShell(ruta);
}

// ---- Saved column order and widths ----

void ListGrid::ColOrderSave(const QString& UniqueGridName) {
    SeccionAjustes seccion(UniqueGridName);
    // The last index and not the number of columns. The order 2,0,1 is stored as Count=2, 0=2,
    // 1=0, 2=1: the key is the display position and the value the table index.
    seccion.escribir(QStringLiteral("Count"), QString::number(Cols() - 1));
    for (int i = 0; i < Cols(); ++i) seccion.escribir(QString::number(i), QString::number(m_ColOrder[static_cast<std::size_t>(i)]));
}

void ListGrid::ColOrderLoad(const QString& UniqueGridName) {
    const SeccionAjustes seccion(UniqueGridName);
    // An order saved for another number of columns is ignored. This also covers keys left over
    // from a wider grid, since saving does not delete them.
    if (leer_entero(seccion.leer(QStringLiteral("Count"))) != Cols() - 1) return;
    // Built apart and moved in only when complete, so an early return leaves the current order
    // untouched. As many different values as columns, all in range, are necessarily a permutation.
    std::vector<int> orden(static_cast<std::size_t>(Cols()));
    std::vector<bool> visto(orden.size(), false);
    for (int i = 0; i < Cols(); ++i) {
        const int col = leer_entero(seccion.leer(QString::number(i)));
        // A stored order that is no permutation of the columns (edited or damaged settings)
        // would leave columns unreachable: it is not taken.
        if (col < 0 || col >= Cols() || visto[static_cast<std::size_t>(col)]) return;
        visto[static_cast<std::size_t>(col)] = true;
        orden[static_cast<std::size_t>(i)] = col;
    }
    m_ColOrder = std::move(orden);
    RefreshIfRedraw();
    lanzar(eventos.ColumnOrderChanged, 0, 0);
}

void ListGrid::ColOrderRestore(const QString& UniqueGridName) {
    Q_UNUSED(UniqueGridName);
    // With one column or none there is no order to restore, and no event is raised.
    if (Cols() - 1 <= 0) return;
    // Goes back to the order of the column table. The stored settings are neither read nor
    // deleted, so a later ColOrderLoad can bring the saved order back.
    for (int i = 0; i < Cols(); ++i) m_ColOrder[static_cast<std::size_t>(i)] = i;
    RowColSet(-1, m_Entrada.NavColPos);
    RefreshIfRedraw();
    lanzar(eventos.ColumnOrderChanged, 0, 0);
}

void ListGrid::ColWidthsSave(const QString& UniqueGridName) {
    SeccionAjustes seccion(UniqueGridName);
    // The number in the key is the table index, so saved widths stay with their column whatever
    // the display order is.
    for (int i = 0; i < Cols(); ++i) seccion.escribir(QStringLiteral("W") + QString::number(i), ListGridCsv::texto_simple(ColWidth(i)));
}

void ListGrid::ColWidthsLoad(const QString& UniqueGridName) {
    const SeccionAjustes seccion(UniqueGridName);
    // The current width is the default, so a column without a stored key keeps its width, to the
    // seven digits of texto_simple.
    for (int i = 0; i < Cols(); ++i)
        SetColWidth(i, rVal(seccion.leer(QStringLiteral("W") + QString::number(i), ListGridCsv::texto_simple(ColWidth(i)))));
}
