// The real file dialogs: their listing shows dates with a four-digit year and types in
// Spanish, whatever the system's locale; a suggested name is chosen as given.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include "platform/dialogos.h"
#include "platform/listado_archivos.h"

namespace {

struct Listado {
    QString fecha_archivo;
    QString tipo_archivo;
    QString tipo_carpeta;
};

// The texts the open dialog's listing gives for `archivo` and `carpeta`, read once the file
// system has answered; then the dialog is accepted with its own suggestion.
void leer_listado_y_aceptar(Listado& visto, const QString& archivo, const QString& carpeta) {
    auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* proxy = dialogo ? dialogo->proxyModel() : nullptr;
    auto* modelo = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    if (!modelo) {
        QTimer::singleShot(20, [&visto, archivo, carpeta] { leer_listado_y_aceptar(visto, archivo, carpeta); });
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 5000) {
        const QModelIndex a = proxy->mapFromSource(modelo->index(archivo));
        const QModelIndex c = proxy->mapFromSource(modelo->index(carpeta));
        visto.fecha_archivo = a.siblingAtColumn(ListadoArchivos::kColumnaFecha).data().toString();
        visto.tipo_archivo = a.siblingAtColumn(ListadoArchivos::kColumnaTipo).data().toString();
        visto.tipo_carpeta = c.siblingAtColumn(ListadoArchivos::kColumnaTipo).data().toString();
        if (!visto.fecha_archivo.isEmpty() && !visto.tipo_carpeta.isEmpty()) break;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The dialog's own accept, as its save button: it takes the name in its box.
    QMetaObject::invokeMethod(dialogo, "accept");
}

// The texts of `archivo`'s size, type and date that are wider than their column in the open
// dialog's detail list, read once the file system has answered; then the dialog is cancelled.
void leer_cortadas_y_cancelar(QStringList& cortadas, const QString& archivo) {
    auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* proxy = dialogo ? dialogo->proxyModel() : nullptr;
    auto* modelo = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    auto* detalle = dialogo ? dialogo->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!modelo || !detalle) {
        QTimer::singleShot(20, [&cortadas, archivo] { leer_cortadas_y_cancelar(cortadas, archivo); });
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 5000 && proxy->mapFromSource(modelo->index(archivo)).siblingAtColumn(ListadoArchivos::kColumnaFecha).data().toString().isEmpty())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    const QModelIndex a = proxy->mapFromSource(modelo->index(archivo));
    for (const int columna : {ListadoArchivos::kColumnaTamanio, ListadoArchivos::kColumnaTipo, ListadoArchivos::kColumnaFecha}) {
        const QString texto = a.siblingAtColumn(columna).data().toString();
        // The text and a few pixels of the cell's margins.
        if (texto.isEmpty() || detalle->fontMetrics().horizontalAdvance(texto) + 6 > detalle->header()->sectionSize(columna)) cortadas << texto;
    }
    QMetaObject::invokeMethod(dialogo, "reject");
}

}  // namespace

// However narrow the screen, a backup's size ("100,5 KiB"), type ("Archivo zvqabup") and date
// read whole in the file dialog; the names take the width left.
TEST(DialogosFechas, TamanioTipoYFechaSeLeenEnteros) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString backup = dir.filePath(QStringLiteral("Backup_Brisolvek_20261216.zvqabup"));
    {
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(102912, 'x'));
    }
    ListadoArchivos::fijar_formato_fecha(QStringLiteral("dd/MM/yyyy HH:mm"));
    QStringList cortadas;
    QTimer::singleShot(0, [&cortadas, backup] { leer_cortadas_y_cancelar(cortadas, backup); });
    DialogosQt qt;
    Dialogos& real = qt;
    EXPECT_EQ(real.abrir_archivo(QStringLiteral("Importar Backup"), QStringLiteral("Backup de Brisolvek (*.zvqabup)"), dir.path()), QString());
    EXPECT_EQ(cortadas, QStringList());
}

TEST(DialogosFechas, ListadoConAnioDeCuatroCifrasYPalabrasEnCastellano) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archivo = dir.filePath(QStringLiteral("ventas.xlsx"));
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();  // the write would otherwise stamp the file after the time is set
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
    }
    const QString carpeta = dir.filePath(QStringLiteral("Facturas"));
    ASSERT_TRUE(QDir().mkpath(carpeta));

    ListadoArchivos::fijar_formato_fecha(QStringLiteral("dd/MM/yyyy HH:mm"));
    Listado visto;
    QTimer::singleShot(0, [&visto, archivo, carpeta] { leer_listado_y_aceptar(visto, archivo, carpeta); });
    DialogosQt qt;
    Dialogos& real = qt;
    const QString sugerido = dir.filePath(QStringLiteral("Backup nuevo.xlsx"));
    EXPECT_EQ(real.guardar_archivo(QStringLiteral("Exportar a Excel"), QStringLiteral("Archivo de Excel (*.xlsx)"), sugerido), sugerido);
    EXPECT_EQ(visto.fecha_archivo, QStringLiteral("05/03/2026 14:30"));
    EXPECT_EQ(visto.tipo_archivo, QStringLiteral("Archivo xlsx"));
    EXPECT_EQ(visto.tipo_carpeta, QStringLiteral("Carpeta"));
}
