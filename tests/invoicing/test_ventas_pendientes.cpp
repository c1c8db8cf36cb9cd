// Sales with a fiscal document: written to a pending file first, stored, the file removed
// on commit; files left behind are stored at the next chance, exactly once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/ini.h"
#include "invoicing/mensajes_retenidos.h"
#include "invoicing/registro_impresora.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/limites_prueba.h"
#include "venta_prueba.h"

using namespace Facturacion;

namespace {

class VentasPendientes : public ::testing::Test {
protected:
    BasesDemo bases;
    DialogosGuion dialogos;

    static VentaArmada venta_con_cae(const QString& referencia, const QString& cae, int lineas = 2) {
        DatosCabecera c = cabecera_prueba(referencia, QStringLiteral("Factura"));
        c.FE_CAE_numero = cae;
        return armar_venta(c, items_prueba(lineas), VentaReemplazada{referencia});
    }
    static void rechazar_items(bool rechazar) {
        DB_Functions::ejecutar_sql(rechazar ? QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON Brisolvek_factura_items "
                                                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                                            : QStringLiteral("DROP TRIGGER rechazo"),
                                   QStringLiteral("internal"));
    }
    static QString cuantas(const QString& cae) {
        return valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE FE_CAE_numero = ?"), {cae});
    }
    static QString guardadas(const QString& referencia) {
        return filas_clientes(QStringLiteral("SELECT nro_ticket FROM Brisolvek_facturas WHERE nro_referencia = ?"), {referencia})
            .join(QLatin1Char(','));
    }
    static QString leer(const QString& ruta) {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
    }
};

// A fiscal printer whose last voucher number the test sets.
class VentasImpresas : public VentasPendientes {
protected:
    VentasImpresas() {
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), QStringLiteral("Epson"));
        servicios_fiscales().ultimo_comprobante_impresora = [this] { return ultimo; };
        espera_consulta_dispositivo() = [](int) {};
    }
    ~VentasImpresas() override {
        servicios_fiscales() = previos;
        espera_consulta_dispositivo() = espera;
    }

    Servicios_Fiscales previos = servicios_fiscales();
    std::function<void(int)> espera = espera_consulta_dispositivo();
    QString ultimo = QStringLiteral("41");
};

}  // namespace

TEST_F(VentasPendientes, ElArchivoGuardaLaVentaEntera) {
    VentaArmada venta = venta_con_cae(QStringLiteral("250301-101500"), QStringLiteral("75000000000001"), 3);
    const QString ruta = escribir_venta_pendiente(venta);
    EXPECT_TRUE(ruta.startsWith(carpeta_ventas_pendientes()));
    EXPECT_EQ(archivos_ventas_pendientes(), QStringList{ruta});
    EXPECT_TRUE(QDir(carpeta_ventas_pendientes()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
    const VentaArmada leida = leer_venta_pendiente(ruta);
    ASSERT_EQ(leida.cabecera.size(), venta.cabecera.size());
    for (int i = 0; i < venta.cabecera.size(); ++i)
        EXPECT_EQ(leida.cabecera[i].toString(), venta.cabecera[i].toString()) << columnas_cabecera()[i].toStdString();
    ASSERT_EQ(leida.items.size(), 3);
    ASSERT_EQ(leida.items[2].size(), venta.items[2].size());
    for (int i = 0; i < venta.items[2].size(); ++i) EXPECT_EQ(leida.items[2][i].toString(), venta.items[2][i].toString()) << i;
    EXPECT_EQ(leida.reemplaza.referencia, QStringLiteral("250301-101500"));
}

TEST_F(VentasPendientes, ConDocumentoFiscalElCommitBorraElArchivoYUnFalloLoConserva) {
    const qint32 id = guardar_venta_con_documento_fiscal(venta_con_cae(QStringLiteral("R2"), QStringLiteral("75000000000002")));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());

    rechazar_items(true);
    EXPECT_THROW(guardar_venta_con_documento_fiscal(venta_con_cae(QStringLiteral("R3"), QStringLiteral("75000000000003"))), ErrorVenta);
    EXPECT_EQ(archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(cuantas(QStringLiteral("75000000000003")), QStringLiteral("0"));

    // While the database still refuses it, the file stays, the failure is logged and the clerk
    // reads which issued voucher is not stored, why, and what to do.
    const int errores = lineas_log(QStringLiteral("ERR")).size();
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_EQ(archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(lineas_log(QStringLiteral("ERR")).size(), errores + 1);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Ventas pendientes"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    for (const char* parte : {"ya tienen su comprobante emitido, pero no se pudieron guardar", "referencia R3", "75000000000003",
                              "disco lleno", "vuelva a abrir el programa", "No las vuelva a emitir"})
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QString::fromUtf8(parte))) << parte << dialogos.llamadas[0].texto.toStdString();
    dialogos.llamadas.clear();

    rechazar_items(false);
    EXPECT_EQ(guardar_ventas_pendientes(), QStringList{QStringLiteral("R3")});
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(cuantas(QStringLiteral("75000000000003")), QStringLiteral("1"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Ventas pendientes"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Informacion);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("R3"))) << dialogos.llamadas[0].texto.toStdString();
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("75000000000003")));
    EXPECT_FALSE(lineas_log(QStringLiteral("INF")).filter(QStringLiteral("Se guardó la venta pendiente")).isEmpty());
}

// A disk that takes nothing more at the start: the two authorised notes that wait are not
// stored, their files stay, and the clerk reads which ones, why and what to do; with room
// again, the next start stores them.
TEST_F(VentasPendientes, NotasAutorizadasQueElDiscoLlenoNoDejaGuardarSeDicen) {
    for (const char* numero : {"7", "8"}) {
        DatosCabecera c = cabecera_prueba(QStringLiteral("41"), QStringLiteral("Nota de Crédito"));
        c.Total_facturado = c.Total = QStringLiteral("-242");
        c.FE_CAE_numero = QStringLiteral("7500000000009") + QString::fromLatin1(numero);
        c.FE_CAE_ID = QString::fromLatin1(numero);
        QList<DatosItem> items = items_prueba(1, QStringLiteral("-242"));
        VentaArmada nota = armar_venta(c, items);
        // As this program writes a note's file: its invoice named by the voucher.
        nota.acredita = {QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("41"), QStringLiteral("75000000000041")};
        escribir_venta_pendiente(nota);
    }
    {
        const LimiteTamanoArchivos disco(1);
        EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    }
    EXPECT_EQ(archivos_ventas_pendientes().size(), 2);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    const QString texto = dialogos.llamadas[0].texto;
    for (const char* parte : {"Estas notas de crédito ya tienen su comprobante emitido, pero no se pudieron guardar",
                              "nota de crédito B 00003-00000007", "nota de crédito B 00003-00000008", "Libere espacio en el disco"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
    // The cause in the program's words, as the database layer names a write the disk refused.
    EXPECT_TRUE(texto.contains(QStringLiteral("el disco está lleno")) || texto.contains(QStringLiteral("el archivo supera el tamaño máximo")) ||
                texto.contains(QStringLiteral("error de lectura o escritura en el disco")))
        << texto.toStdString();
    for (const char* ingles : {"disk I/O", "database", "full"}) EXPECT_FALSE(texto.contains(QString::fromLatin1(ingles))) << texto.toStdString();
    dialogos.llamadas.clear();
    EXPECT_EQ(guardar_ventas_pendientes().size(), 2);
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
}

TEST_F(VentasPendientes, UnaYaGuardadaSoloPierdeSuArchivo) {
    // Stored, but the program died before removing the file: by CAE, or without a CAE by
    // reference, date and machine.
    const VentaArmada conCae = venta_con_cae(QStringLiteral("R4"), QStringLiteral("75000000000004"));
    const VentaArmada sinCae = armar_venta(cabecera_prueba(QStringLiteral("R5"), QStringLiteral("Factura")), items_prueba(1));
    for (const VentaArmada* venta : {&conCae, &sinCae}) {
        escribir_venta_pendiente(*venta);
        guardar_venta(*venta);
    }
    EXPECT_EQ(archivos_ventas_pendientes().size(), 2);
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(cuantas(QStringLiteral("75000000000004")), QStringLiteral("1"));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE nro_referencia = 'R5'")), QStringLiteral("1"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// A waiting sale replaces the saved cart its cart was loaded from, named by its reference:
// stored after a restore that gave the rows other IDs (here the cart's old ID now another
// cart's), the sold cart goes and no other record is touched. A file of the previous release
// names the rows by ID, which held the sale's own reference: it replaces by that reference.
TEST_F(VentasPendientes, LaRecuperacionReemplazaElCarritoPorSuReferencia) {
    const struct {
        const char* nombre;
        bool anterior;
    } casos[] = {{"archivo de ahora", false}, {"archivo de la versión anterior", true}};
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString vendido = QStringLiteral("R6-%1").arg(n), otro = QStringLiteral("R9-%1").arg(n);
        const QString cae = QStringLiteral("7500000000006%1").arg(n++);
        const qint32 idVendido = guardar_venta(armar_venta(cabecera_prueba(vendido, QStringLiteral("Carrito")), items_prueba(3)));
        const qint32 idOtro = guardar_venta(armar_venta(cabecera_prueba(otro, QStringLiteral("Carrito")), items_prueba(2)));
        const QString ruta = escribir_venta_pendiente(venta_con_cae(vendido, cae, 2));
        if (caso.anterior) {
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
            QJsonObject objeto = QJsonDocument::fromJson(archivo.readAll()).object();
            archivo.close();
            ASSERT_EQ(objeto.take(QStringLiteral("reemplaza_referencia")).toString(), vendido);
            objeto[QStringLiteral("reemplaza")] = QJsonArray{idVendido};
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write(QJsonDocument(objeto).toJson());
            archivo.close();
        }
        // The restore's renumbering: each cart under the other's old ID, lines and all.
        for (const char* sql : {"UPDATE Brisolvek_facturas SET id = -id WHERE id IN (?, ?)", "UPDATE Brisolvek_factura_items SET Factura_Id = -Factura_Id WHERE Factura_Id IN (?, ?)"})
            ASSERT_TRUE(DB_Functions::ejecutar_sql(QString::fromLatin1(sql), QStringLiteral("internal"), {idVendido, idOtro}));
        for (const char* sql : {"UPDATE Brisolvek_facturas SET id = CASE id WHEN -? THEN ? ELSE ? END WHERE id < 0",
                                "UPDATE Brisolvek_factura_items SET Factura_Id = CASE Factura_Id WHEN -? THEN ? ELSE ? END WHERE Factura_Id < 0"})
            ASSERT_TRUE(DB_Functions::ejecutar_sql(QString::fromLatin1(sql), QStringLiteral("internal"), {idVendido, idOtro, idVendido}));
        ASSERT_EQ(valor_clientes(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE id = ?"), {idVendido}), otro);

        EXPECT_EQ(guardar_ventas_pendientes(), QStringList{vendido});
        EXPECT_EQ(filas_clientes(QStringLiteral("SELECT tipo, FE_CAE_numero FROM Brisolvek_facturas WHERE nro_referencia = ?"), {vendido}),
                  QStringList{QStringLiteral("Factura|") + cae});
        EXPECT_EQ(filas_clientes(QStringLiteral("SELECT f.tipo || ':' || count(i.ID) FROM Brisolvek_facturas f JOIN Brisolvek_factura_items i "
                                                "ON i.Factura_Id = f.id WHERE f.nro_referencia = ? GROUP BY f.id"),
                                 {otro}),
                  QStringList{QStringLiteral("Carrito:2")});
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_factura_items WHERE Factura_Id NOT IN (SELECT id FROM Brisolvek_facturas)")),
                  QStringLiteral("0"));
    }
}

// A file cut short is no sale: kept aside as it is, under a name the next start does not read,
// logged, and the clerk told.
TEST_F(VentasPendientes, UnArchivoIlegibleSeApartaSinCambiosYSeDice) {
    QDir().mkpath(carpeta_ventas_pendientes());
    const QString ruta = QDir(carpeta_ventas_pendientes()).filePath(QStringLiteral("venta_roto.venta"));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("{\"version\":1,\"cabecera\":[1,2");
    archivo.close();
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_EQ(leer(ruta + QStringLiteral(".apartado")), QStringLiteral("{\"version\":1,\"cabecera\":[1,2"));
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    const QStringList errores = lineas_log(QStringLiteral("ERR"));
    ASSERT_FALSE(errores.isEmpty());
    EXPECT_TRUE(errores.last().contains(QStringLiteral("ER VTA003"))) << errores.last().toStdString();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("el archivo venta_roto.venta: no es un archivo de venta")))
        << dialogos.llamadas[0].texto.toStdString();
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("Se apartó como venta_roto.venta.apartado")));
    // The next start has nothing to read nor say.
    dialogos.llamadas.clear();
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// What stands in a waiting file's place but a regular file (a FIFO no one writes, a link to
// a device that never ends) is no sale: the start neither waits on it nor reads it without
// end; it is set aside as it is, and said.
TEST_F(VentasPendientes, LoQueNoEsUnArchivoComunSeApartaSinLeerlo) {
    QDir().mkpath(carpeta_ventas_pendientes());
    const QDir carpeta(carpeta_ventas_pendientes());
    ASSERT_EQ(::mkfifo(QFile::encodeName(carpeta.filePath(QStringLiteral("venta_tuberia.venta"))).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(carpeta.filePath(QStringLiteral("venta_ceros.venta"))).constData()), 0);
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    for (const char* nombre : {"venta_tuberia.venta", "venta_ceros.venta"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = carpeta.filePath(QString::fromLatin1(nombre));
        EXPECT_FALSE(QFileInfo(ruta).exists() || QFileInfo(ruta).isSymLink());
        EXPECT_TRUE(QFileInfo(ruta + QStringLiteral(".apartado")).exists() || QFileInfo(ruta + QStringLiteral(".apartado")).isSymLink());
        bool dicho = false;
        for (const DialogosGuion::Llamada& llamada : std::as_const(dialogos.llamadas))
            dicho = dicho || llamada.texto.contains(QStringLiteral("el archivo ") + QString::fromLatin1(nombre) + QStringLiteral(": no es un archivo común"));
        EXPECT_TRUE(dicho) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
    }
}

// Every waiting file is checked as it is read: one that cannot be stored as the voucher it
// names (a key missing, a text where a number goes, a value of another kind, an absurd number
// of values, a state this program never writes), or that holds values the program never writes
// (a figure past what any box takes, lines that do not add up to the total, the documents of
// another sale to replace), is stored as nothing, kept aside untouched, deletes nothing, and the
// clerk reads which voucher waits and why; the next start reads nothing of it again.
TEST_F(VentasPendientes, CadaArchivoQueNoEsElComprobanteQueNombraSeApartaSinGuardarse) {
    const auto sin = [](const char* clave) { return [=](QJsonObject& o) { o.remove(QString::fromLatin1(clave)); }; };
    const auto en_cabecera = [](const char* columna, const QJsonValue& valor) {
        return [=](QJsonObject& o) {
            QJsonArray cabecera = o[QStringLiteral("cabecera")].toArray();
            cabecera[columnas_cabecera().indexOf(QString::fromLatin1(columna))] = valor;
            o[QStringLiteral("cabecera")] = cabecera;
        };
    };
    const auto en_linea = [](int linea, const char* columna, const QJsonValue& valor) {
        return [=](QJsonObject& o) {
            QJsonArray items = o[QStringLiteral("items")].toArray();
            QJsonArray l = items[linea].toArray();
            l[columnas_items().indexOf(QString::fromLatin1(columna)) - 2] = valor;
            items[linea] = l;
            o[QStringLiteral("items")] = items;
        };
    };
    const struct {
        const char* caso;
        std::function<void(QJsonObject&)> romper;
        const char* motivo;
    } casos[] = {
        {"un total enorme", en_cabecera("Total", 1e300), "el valor de Total ("},
        {"un total enorme y sus líneas a la par",
         [&](QJsonObject& o) {
             en_cabecera("Total", 2e15)(o);
             for (int linea : {0, 1}) {
                 en_linea(linea, "Precio_final", 1e15)(o);
                 en_linea(linea, "Precio_final_exacto", QStringLiteral("1000000000000000"))(o);
             }
         },
         "el valor de Total ("},
        {"una cantidad enorme", en_linea(1, "cantidad", 1e13), "el valor de cantidad (línea 2) ("},
        {"líneas que no suman el total",
         [&](QJsonObject& o) {
             en_linea(1, "Precio_final", 1000)(o);
             en_linea(1, "Precio_final_exacto", QStringLiteral("1000"))(o);
         },
         "sus líneas suman $ 1121,00 y no su total de $ 242,00"},
        {"un total que no es el de sus líneas", en_cabecera("Total", 24.2), "sus líneas suman $ 242,00 y no su total de $ 24,20"},
        {"la referencia de otro carrito guardado",
         [](QJsonObject& o) { o[QStringLiteral("reemplaza_referencia")] = QStringLiteral("250301-101500"); },
         "reemplaza los documentos de la referencia 250301-101500, que no es la de su venta (R40)"},
        {"sin sus líneas", sin("items"), "le falta \"items\""},
        {"con la lista de líneas vacía", [](QJsonObject& o) { o[QStringLiteral("items")] = QJsonArray(); }, "no tiene artículos"},
        {"sin su cabecera", sin("cabecera"), "le falta \"cabecera\""},
        {"la referencia del carrito que reemplaza como número",
         [](QJsonObject& o) { o[QStringLiteral("reemplaza_referencia")] = 250301; }, "\"reemplaza_referencia\" no es un texto"},
        {"un total que es un texto", en_cabecera("Total", QStringLiteral("242,00")), "el valor de Total no es un número"},
        {"un número de ticket que es sí o no", en_cabecera("nro_ticket", true), "el valor de nro_ticket no es un número"},
        {"un cliente que es un número", en_cabecera("cliente", 7), "el valor de cliente no es un texto"},
        {"una cantidad que es un texto",
         [](QJsonObject& o) {
             QJsonArray items = o[QStringLiteral("items")].toArray();
             QJsonArray linea = items[1].toArray();
             linea[columnas_items().indexOf(QStringLiteral("cantidad")) - 2] = QStringLiteral("dos");
             items[1] = linea;
             o[QStringLiteral("items")] = items;
         },
         "el valor de cantidad (línea 2) no es un número"},
        {"cinco millones de documentos reemplazados",
         [](QJsonObject& o) {
             QJsonArray muchos;
             for (int i = 0; i < 5000000; ++i) muchos.append(1);
             o[QStringLiteral("reemplaza")] = muchos;
         },
         "\"reemplaza\" tiene 5000000 valores"},
        {"un estado que este programa no escribe", [](QJsonObject& o) { o[QStringLiteral("estado")] = QStringLiteral("emitido"); },
         "su estado \"emitido\" no es uno que este programa escriba"},
        {"pedido a la AFIP sin el comprobante pedido", [](QJsonObject& o) { o[QStringLiteral("estado")] = QStringLiteral("solicitando_cae"); },
         "le falta \"comprobante_afip\""},
        {"la factura acreditada sin su número",
         [](QJsonObject& o) { o[QStringLiteral("acredita")] = QJsonObject{{QStringLiteral("letra"), QStringLiteral("B")}}; },
         "le falta \"punto_de_venta\" de \"acredita\""},
    };
    // Another saved cart of the shop, which a file naming it must not delete.
    DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_facturas (tipo, nro_referencia, nro_ticket) VALUES ('Carrito', '250301-101500', 1)"),
                               QStringLiteral("internal"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        dialogos.llamadas.clear();
        const QString ruta = escribir_venta_pendiente(venta_con_cae(QStringLiteral("R40"), QStringLiteral("75000000000040")));
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        QJsonObject objeto = QJsonDocument::fromJson(archivo.readAll()).object();
        archivo.close();
        c.romper(objeto);
        const QByteArray roto = QJsonDocument(objeto).toJson(QJsonDocument::Compact);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(roto);
        archivo.close();
        EXPECT_THROW(leer_venta_pendiente(ruta), ErrorVenta);

        EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
        EXPECT_EQ(cuantas(QStringLiteral("75000000000040")), QStringLiteral("0"));
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
        QFile apartado(ruta + QStringLiteral(".apartado"));
        ASSERT_TRUE(apartado.open(QIODevice::ReadOnly));
        EXPECT_EQ(apartado.readAll(), roto);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        const QString texto = dialogos.llamadas[0].texto;
        EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Ventas pendientes"));
        // The voucher as far as the file tells it: without its header, only the file's name does.
        const QStringList nombra = objeto.contains(QStringLiteral("cabecera"))
                                       ? QStringList{QStringLiteral("referencia R40"), QStringLiteral("CAE 75000000000040")}
                                       : QStringList{QStringLiteral("el archivo ") + QFileInfo(ruta).fileName()};
        for (const QString& parte : nombra + QStringList{QString::fromUtf8(c.motivo), QStringLiteral("Se apartó como ") + QFileInfo(apartado).fileName(),
                                                         QStringLiteral("no lo vuelva a emitir")})
            EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
        EXPECT_TRUE(lineas_log(QStringLiteral("ERR")).last().contains(QStringLiteral("se apartó sin cambios como ")));
        // Nothing is read again at the next start.
        dialogos.llamadas.clear();
        EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
        EXPECT_TRUE(dialogos.llamadas.isEmpty());
        apartado.remove();
        EXPECT_EQ(guardadas(QStringLiteral("250301-101500")), QStringLiteral("1"));
    }
}

TEST_F(VentasImpresas, LaVentaQuedaEscritaMientrasLaImpresoraImprime) {
    // Refused: the file written before the print goes, nothing is stored.
    bool impresa = true;
    int vistos = 0;
    const auto rechazada = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("R7"), QStringLiteral("Factura")), items_prueba(2), {},
                                                    [&](DatosCabecera&) {
                                                        vistos = static_cast<int>(archivos_ventas_pendientes().size());
                                                        return false;
                                                    },
                                                    &impresa);
    EXPECT_FALSE(rechazada.has_value());
    EXPECT_FALSE(impresa);
    EXPECT_EQ(vistos, 1);
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(guardadas(QStringLiteral("R7")), QString());

    // Printed: stored under the printer's number with what the print gave; no file left.
    QString escrito;
    const auto id = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("R8"), QStringLiteral("Factura")), items_prueba(2), {},
                                             [&](DatosCabecera& c) {
                                                 escrito = leer(archivos_ventas_pendientes().value(0));
                                                 ultimo = QStringLiteral("42");
                                                 c.FE_CAE_numero = QStringLiteral("75000000000008");
                                                 return true;
                                             },
                                             &impresa);
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(impresa);
    EXPECT_TRUE(escrito.contains(QStringLiteral("\"estado\":\"imprimiendo\"")) && escrito.contains(QStringLiteral("\"41\"")))
        << escrito.toStdString();
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(guardadas(QStringLiteral("R8")), QStringLiteral("42"));
    EXPECT_EQ(cuantas(QStringLiteral("75000000000008")), QStringLiteral("1"));

    // Printed, not stored: the file now holds the finished sale, stored at the next chance
    // whatever the printer says by then.
    rechazar_items(true);
    EXPECT_THROW(imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("R9"), QStringLiteral("Factura")), items_prueba(1), {},
                                          [&](DatosCabecera&) {
                                              ultimo = QStringLiteral("43");
                                              return true;
                                          },
                                          &impresa),
                 ErrorVenta);
    EXPECT_TRUE(impresa);
    ASSERT_EQ(archivos_ventas_pendientes().size(), 1);
    EXPECT_FALSE(leer(archivos_ventas_pendientes()[0]).contains(QStringLiteral("imprimiendo")));
    rechazar_items(false);
    ultimo = QStringLiteral("44");
    EXPECT_EQ(guardar_ventas_pendientes(), QStringList{QStringLiteral("R9")});
    EXPECT_EQ(guardadas(QStringLiteral("R9")), QStringLiteral("43"));
}

TEST_F(VentasImpresas, LaVentaDejadaAlImprimirSeGuardaSoloSiLaImpresoraAvanzo) {
    struct Caso {
        const char* modelo;
        const char* antes;     // the printer's last number before the print ("": none yet)
        const char* ahora;     // and at the recovery ("": none, or it does not tell)
        const char* guardada;  // the sale's nro_ticket, "" when not stored
        bool queda;            // the file stays for the next time
        const char* registro;  // what the log line that tells it holds
        bool pregunta = false; // the clerk is shown both numbers (and answers "decide later")
    };
    const Caso casos[] = {
        // The printer printed it: stored under the printer's number (Epson).
        {"Epson", "41", "42", "42", false, "Se guardó la venta pendiente"},
        {"Epson", "", "1", "1", false, "Se guardó la venta pendiente"},
        // A Hasar sale takes the printer's number too, and its counter (17 before) follows it.
        {"Hasar", "2", "3", "3", false, "Se guardó la venta pendiente"},
        // The printer did not print it: dropped.
        {"Epson", "41", "41", "", false, "su último comprobante sigue siendo el 41"},
        {"Epson", "", "", "", false, "todavía no imprimió ningún comprobante"},
        // The printer does not tell: kept, undecided.
        {"Epson", "41", "", "", true, "ER VTA004"},
        // A number behind the one from before the print, or past the next one, tells nothing of
        // this ticket: kept, undecided, never stored under it. Past the next one the printer's
        // number will not move back, so the clerk is asked.
        {"Epson", "41", "40", "", true, "no es el siguiente al 41"},
        {"Epson", "41", "43", "", true, "no es el siguiente al 41", true},
        {"Hasar", "41", "3", "", true, "no es el siguiente al 41"},
        {"Epson", "", "2", "", true, "que no es el primero de la letra", true},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        const QString referencia = QStringLiteral("P%1").arg(++n);
        SCOPED_TRACE(referencia.toStdString());
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), QString::fromLatin1(caso.modelo));
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_ticket_B"), QStringLiteral("17"));
        // Each case a printer of its own point of sale: a number another case's printer used is not this one's.
        DatosCabecera cabecera = cabecera_prueba(referencia, QStringLiteral("Factura"));
        cabecera.Puntoventa = QString::number(n);
        const QString ruta = anotar_venta_imprimiendo(armar_venta_numerada(cabecera, items_prueba(2), 0), QString::fromLatin1(caso.antes));
        ultimo = QString::fromLatin1(caso.ahora);
        dialogos.llamadas.clear();
        if (caso.pregunta) dialogos.respuestas = {Dialogos::Respuesta::Cancelar};

        const bool guardar = *caso.guardada != 0;
        EXPECT_EQ(guardar_ventas_pendientes(), guardar ? QStringList{referencia} : QStringList());
        EXPECT_EQ(guardadas(referencia), QString::fromLatin1(caso.guardada));
        EXPECT_EQ(QFile::exists(ruta), caso.queda);
        EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("IF_ticket_B")),
                  qstrcmp(caso.modelo, "Hasar") == 0 && *caso.guardada ? QStringLiteral("4") : QStringLiteral("17"));
        EXPECT_EQ(dialogos.llamadas.size(), guardar || caso.pregunta ? 1 : 0);
        if (caso.pregunta) {
            EXPECT_TRUE(dialogos.llamadas.value(0).texto.contains(QStringLiteral("\nSí: es esta venta. Se guarda una sola vez con el número ") +
                                                                  QString::fromLatin1(caso.ahora)))
                << dialogos.llamadas.value(0).texto.toStdString();
        }
        if (guardar) {
            EXPECT_TRUE(dialogos.llamadas.value(0).texto.contains(QStringLiteral("con el ticket que la impresora había impreso sin que se guardara la venta: comprobante B ") +
                                                                  QString::fromLatin1(caso.ahora) + QStringLiteral(" del punto de venta ") + QString::number(n)))
                << dialogos.llamadas.value(0).texto.toStdString();
        }
        const QStringList lineas = lineas_log(caso.queda ? QStringLiteral("ERR") : QStringLiteral("INF"));
        EXPECT_TRUE(!lineas.isEmpty() && lineas.last().contains(QString::fromUtf8(caso.registro)) && lineas.last().contains(referencia))
            << lineas.value(lineas.size() - 1).toStdString();
        QFile::remove(ruta);
    }
}

// The Epson and Hasar controls number tickets B and C in one series: a ticket C printed after
// the printer answered B 5 is never stored under 5 or below, though the number read before its
// print was one close behind. A sale of another printer put in the first one's place, known by
// another point of sale, holds nothing back.
TEST_F(VentasImpresas, UnNumeroYaRespondidoDeLaSerieNoEsElDeOtroTicket) {
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), QStringLiteral("Epson"));
    DatosCabecera b = cabecera_prueba(QStringLiteral("S1"), QStringLiteral("Factura"));
    b.fecha = QDateTime::currentDateTime();
    // A print moves the printer's last number to `numero`.
    const auto imprime = [this](const char* numero) {
        return [this, numero](DatosCabecera&) {
            ultimo = QString::fromLatin1(numero);
            return true;
        };
    };
    ultimo = QStringLiteral("4");
    ASSERT_TRUE(imprimir_y_guardar_venta(b, items_prueba(1), {}, imprime("5")).has_value());
    ASSERT_EQ(guardadas(QStringLiteral("S1")), QStringLiteral("5"));
    // Another printer's, put away since: its point of sale is another one.
    DatosCabecera antigua = cabecera_prueba(QStringLiteral("S0"), QStringLiteral("Factura"));
    antigua.letra = QStringLiteral("C");
    antigua.Puntoventa = QStringLiteral("2");
    ultimo = QStringLiteral("49");
    ASSERT_TRUE(imprimir_y_guardar_venta(antigua, items_prueba(1), {}, imprime("50")).has_value());

    DatosCabecera c = cabecera_prueba(QStringLiteral("S2"), QStringLiteral("Factura"));
    c.fecha = QDateTime::currentDateTime();
    c.letra = QStringLiteral("C");
    const QString ruta = anotar_venta_imprimiendo(armar_venta_numerada(c, items_prueba(2), 0), QStringLiteral("4"));
    // The printer still answers from before its last close: the sale waits.
    ultimo = QStringLiteral("5");
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_EQ(guardadas(QStringLiteral("S2")), QString());
    const QStringList lineas = lineas_log(QStringLiteral("ERR"));
    EXPECT_TRUE(!lineas.isEmpty() && lineas.last().contains(QStringLiteral("ya tiene guardados tickets de esa numeración hasta el 5"))) << lineas.value(lineas.size() - 1).toStdString();
    // Its answer moves on: the ticket's own number.
    ultimo = QStringLiteral("6");
    EXPECT_EQ(guardar_ventas_pendientes(), QStringList{QStringLiteral("S2")});
    EXPECT_EQ(guardadas(QStringLiteral("S2")), QStringLiteral("6"));

    // At the press, the answers before and after the print one close behind: the number after it
    // is S2's, which the box never names as this ticket's nor promises to store it under.
    DatosCabecera d = cabecera_prueba(QStringLiteral("S3"), QStringLiteral("Factura"));
    d.fecha = QDateTime::currentDateTime();
    d.letra = QStringLiteral("C");
    ultimo = QStringLiteral("5");
    dialogos.llamadas.clear();
    EXPECT_FALSE(imprimir_y_guardar_venta(d, items_prueba(1), {}, imprime("6")).has_value());
    EXPECT_EQ(guardadas(QStringLiteral("S3")), QString());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    const QString caja = dialogos.llamadas[0].texto;
    EXPECT_TRUE(caja.contains(QStringLiteral("ya tiene guardados tickets de esa numeración hasta el 6"))) << caja.toStdString();
    EXPECT_FALSE(caja.contains(QStringLiteral("ticket C 6"))) << caja.toStdString();
    EXPECT_FALSE(caja.contains(QStringLiteral("con ese número"))) << caja.toStdString();
}

TEST_F(VentasImpresas, UnaVentaSinDecidirSeDecideAntesDeImprimirOtra) {
    // Left while printing; at the next start the printer does not tell, so it waits.
    anotar_venta_imprimiendo(armar_venta_numerada(cabecera_prueba(QStringLiteral("R10"), QStringLiteral("Factura")), items_prueba(1), 0),
                             QStringLiteral("41"));
    ultimo = QString();
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    ASSERT_EQ(archivos_ventas_pendientes().size(), 1);

    // The printer answers again, still 41: that ticket was never printed. The next sale's
    // ticket must not count as its ticket.
    ultimo = QStringLiteral("41");
    const auto id = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("R11"), QStringLiteral("Factura")), items_prueba(1), {},
                                             [&](DatosCabecera&) {
                                                 ultimo = QStringLiteral("42");
                                                 return true;
                                             });
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(guardadas(QStringLiteral("R10")), QString());
    EXPECT_EQ(guardadas(QStringLiteral("R11")), QStringLiteral("42"));
}

// A sale printed while the printer's answer to its number is stale: one that went back (20
// after 21 before the print) or moved by more than one is no ticket of this sale. Nothing is
// stored and the clerk never reads that the ticket printed; the record waits, and the printer's
// next number stores it once.
TEST_F(VentasImpresas, UnNumeroQueVuelveOSaltaNoEsUnTicket) {
    const struct {
        const char* caso;
        const char* respuesta;  // what every query after the print answers
        bool cerrado;           // what the print answered
    } casos[] = {
        {"atrás, sin imprimir", "20", false},
        {"atrás, dice que cerró", "20", true},
        {"salta dos, sin imprimir", "23", false},
        {"salta dos, dice que cerró", "23", true},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const QString referencia = QStringLiteral("S%1").arg(++n);
        ultimo = QStringLiteral("21");
        dialogos.llamadas.clear();
        // Past the next number the clerk is shown both numbers; a careful one decides later.
        if (QByteArray(caso.caso).startsWith("salta")) dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        bool impresa = false;
        const auto id = imprimir_y_guardar_venta(cabecera_prueba(referencia, QStringLiteral("Factura")), items_prueba(1), {},
                                                 [&](DatosCabecera&) {
                                                     ultimo = QString::fromLatin1(caso.respuesta);
                                                     // Asked to close it, the printer answered with an error or as done.
                                                     MensajesRetenidos::anotar_cierre();
                                                     return caso.cerrado;
                                                 },
                                                 &impresa);
        EXPECT_FALSE(id.has_value());
        EXPECT_EQ(guardadas(referencia), QString());
        ASSERT_EQ(archivos_ventas_pendientes().size(), 1);
        for (const auto& l : dialogos.llamadas) EXPECT_FALSE(l.texto.contains(QStringLiteral("se guardó con el comprobante"))) << l.texto.toStdString();
        ASSERT_FALSE(dialogos.llamadas.isEmpty());
        EXPECT_TRUE(dialogos.llamadas.last().texto.contains(QStringLiteral("no es el siguiente al 21"))) << dialogos.llamadas.last().texto.toStdString();

        // The printer answers the next number: the sale is stored under it at the next chance; but
        // after it answered 23 for this ticket, a lower answer is behind its time, never its number.
        ultimo = QStringLiteral("22");
        const bool salto = QByteArray(caso.caso).startsWith("salta");
        EXPECT_EQ(guardar_ventas_pendientes(), salto ? QStringList() : QStringList{referencia});
        EXPECT_EQ(guardadas(referencia), salto ? QString() : QStringLiteral("22"));
        EXPECT_EQ(archivos_ventas_pendientes().size(), salto ? 1 : 0);
        if (salto) {
            const QStringList lineas = lineas_log(QStringLiteral("ERR"));
            EXPECT_TRUE(!lineas.isEmpty() && lineas.last().contains(QStringLiteral("para este ticket ya había informado el 23")))
                << lineas.value(lineas.size() - 1).toStdString();
            for (const QString& archivo : archivos_ventas_pendientes()) QFile::remove(archivo);
        }
        // The next case a shop of its own: its books and its printers' record empty.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_facturas"), QStringLiteral("internal")));
        QFile::remove(Carpetas::ruta_programa(Registro_Impresora::kArchivo));
    }
}

// A ticket left in flight whose printer's next number a stored sale of its series already holds:
// the sale is never stored a second time under it, and the clerk is not offered to: the record
// stays, and the log says the number its point of sale has used already.
TEST_F(VentasImpresas, UnNumeroQueYaTieneOtraVentaNoSeGuardaDosVeces) {
    const auto id = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("G1"), QStringLiteral("Factura")), items_prueba(1), {},
                                             [&](DatosCabecera&) {
                                                 ultimo = QStringLiteral("42");
                                                 return true;
                                             });
    ASSERT_TRUE(id.has_value());
    // A record of another sale whose ticket would be that same 42.
    const QString ruta = anotar_venta_imprimiendo(
        armar_venta_numerada(cabecera_prueba(QStringLiteral("G2"), QStringLiteral("Factura")), items_prueba(2), 0), QStringLiteral("41"));
    dialogos.llamadas.clear();
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    for (const auto& l : dialogos.llamadas) EXPECT_NE(l.titulo, QStringLiteral("Comprobante sin decidir")) << l.texto.toStdString();
    EXPECT_EQ(guardadas(QStringLiteral("G2")), QString());
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT nro_ticket FROM Brisolvek_facturas")), QStringList{QStringLiteral("42")});
    EXPECT_TRUE(QFile::exists(ruta));
    const QStringList lineas = lineas_log(QStringLiteral("ERR"));
    EXPECT_TRUE(!lineas.isEmpty() && lineas.last().contains(QStringLiteral("ya tiene guardados tickets de esa numeración hasta el 42")))
        << lineas.value(lineas.size() - 1).toStdString();
}

// The same number held by a ticket of the simulated printer and by an electronic invoice (its
// counter's number, beside its CAE) is no real printer's ticket: the printed sale is stored
// under it at once, no box.
TEST_F(VentasImpresas, UnNumeroDeOtraClaseDeComprobanteNoImpideGuardar) {
    DatosCabecera simulada = cabecera_prueba(QStringLiteral("O1"), QStringLiteral("Factura"));
    simulada.Simulado = QStringLiteral("1");
    guardar_venta(armar_venta_numerada(simulada, items_prueba(1), 42));
    DatosCabecera electronica = cabecera_prueba(QStringLiteral("O2"), QStringLiteral("Factura"));
    electronica.FE_CAE_numero = QStringLiteral("75000000000001");
    electronica.FE_CAE_ID = QStringLiteral("9");
    guardar_venta(armar_venta_numerada(electronica, items_prueba(1), 42));
    anotar_venta_imprimiendo(armar_venta_numerada(cabecera_prueba(QStringLiteral("O3"), QStringLiteral("Factura")), items_prueba(1), 0),
                             QStringLiteral("41"));
    ultimo = QStringLiteral("42");
    EXPECT_EQ(guardar_ventas_pendientes(), QStringList{QStringLiteral("O3")});
    EXPECT_EQ(guardadas(QStringLiteral("O3")), QStringLiteral("42"));
    for (const auto& l : dialogos.llamadas) EXPECT_NE(l.titulo, QStringLiteral("Comprobante sin decidir")) << l.texto.toStdString();
}

// A ticket left undecided on a printer that keeps its number, and now a model configured that
// keeps none (the same printer, maybe): nothing prints while it waits, and the clerk is told
// which sale waits on which printer.
TEST_F(VentasImpresas, UnTicketSinDecidirBloqueaAUnModeloSinNumero) {
    const QString ruta = anotar_venta_imprimiendo(
        armar_venta_numerada(cabecera_prueba(QStringLiteral("N1"), QStringLiteral("Factura")), items_prueba(1), 0), QStringLiteral("41"));
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), QStringLiteral("NCR"));
    bool impresa = true;
    int impresiones = 0;
    // Asked whether that printer printed it, the clerk leaves it for later.
    dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
    const auto id = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("N2"), QStringLiteral("Factura")), items_prueba(1), {},
                                             [&](DatosCabecera&) { return ++impresiones > 0; }, &impresa);
    EXPECT_FALSE(id.has_value());
    EXPECT_FALSE(impresa);
    EXPECT_EQ(impresiones, 0);
    EXPECT_TRUE(QFile::exists(ruta));
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("que ya no es la configurada"))) << dialogos.llamadas[0].texto.toStdString();
    EXPECT_TRUE(dialogos.llamadas[1].texto.contains(QStringLiteral("referencia N1"))) << dialogos.llamadas[1].texto.toStdString();
    EXPECT_TRUE(dialogos.llamadas[1].texto.contains(QStringLiteral("(en la impresora fiscal «Epson»)"))) << dialogos.llamadas[1].texto.toStdString();
}

// A request to the tax authority whose answer got lost, and the service's record of that
// voucher matches the sale; but a stored sale holds that voucher already (point of sale 3,
// invoice B 7) under another CAE. The sale is never stored a second time under it: the clerk's
// box names the stored one and offers only to release the request or to leave it for later.
TEST_F(VentasPendientes, UnComprobanteDeLaAfipQueYaTieneOtraVentaNoSeGuardaDosVeces) {
    DatosCabecera guardada = cabecera_prueba(QStringLiteral("A1"), QStringLiteral("Factura"));
    guardada.FE_CAE_numero = QStringLiteral("75000000000001");
    guardada.FE_CAE_ID = QStringLiteral("7");
    guardar_venta(armar_venta(guardada, items_prueba(1)));
    const Servicios_Fiscales previos = servicios_fiscales();
    servicios_fiscales().FE_consultar_comprobante = [](const QString&, const QString&, qlonglong) {
        ComprobanteConsultado c;
        c.estado = ComprobanteConsultado::Estado::Autorizado;
        c.cae = QStringLiteral("75000000000099");
        c.vencimiento = QStringLiteral("20250315");
        c.imp_total = QStringLiteral("242");
        c.imp_neto = QStringLiteral("200");
        c.imp_iva = QStringLiteral("42");
        c.doc_tipo = QStringLiteral("80");
        c.doc_nro = QStringLiteral("20123456786");
        return c;
    };
    dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
    bool emitido = true;
    const auto id = solicitar_y_guardar_venta(cabecera_prueba(QStringLiteral("A2"), QStringLiteral("Factura")), items_prueba(1), {},
                                              [](DatosCabecera&) {
                                                  anotar_solicitud_cae(QStringLiteral(
                                                      "<PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><CbteDesde>7</CbteDesde><ImpTotal>242</ImpTotal>"
                                                      "<ImpNeto>200</ImpNeto><ImpIVA>42</ImpIVA><DocTipo>80</DocTipo><DocNro>20123456786</DocNro>"));
                                                  anotar_respuesta_incierta(QStringLiteral("se cortó la respuesta"));
                                                  return false;
                                              },
                                              &emitido);
    servicios_fiscales() = previos;
    EXPECT_FALSE(id.has_value());
    EXPECT_FALSE(emitido);
    ASSERT_FALSE(dialogos.llamadas.isEmpty());
    const auto& caja = dialogos.llamadas.first();
    EXPECT_EQ(caja.titulo, QStringLiteral("Comprobante sin decidir"));
    EXPECT_EQ(caja.botones, Dialogos::Botones::AceptarCancelar) << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains(QStringLiteral("ya es el de la venta guardada (referencia A1"))) << caja.texto.toStdString();
    EXPECT_EQ(guardadas(QStringLiteral("A2")), QString());
    EXPECT_EQ(archivos_ventas_pendientes().size(), 1);
}

TEST_F(VentasImpresas, UnTicketCerradoAunqueLaImpresionFalleSeGuardaUnaVez) {
    // The printer reports an error after closing the ticket: its number moved on, so the
    // ticket exists and its sale is stored under that number, once, and the clerk is told.
    bool impresa = false;
    const auto id = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("R12"), QStringLiteral("Factura")), items_prueba(2), {},
                                             [&](DatosCabecera&) {
                                                 ultimo = QStringLiteral("42");
                                                 MensajesRetenidos::anotar_cierre();
                                                 return false;
                                             },
                                             &impresa);
    EXPECT_FALSE(id.has_value());
    EXPECT_TRUE(impresa);
    EXPECT_EQ(guardadas(QStringLiteral("R12")), QStringLiteral("42"));
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("comprobante 42"))) << dialogos.llamadas[0].texto.toStdString();
    const QStringList errores = lineas_log(QStringLiteral("ERR"));
    EXPECT_TRUE(!errores.isEmpty() && errores.last().contains(QStringLiteral("ER VTA005")));
    EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
    EXPECT_EQ(guardadas(QStringLiteral("R12")), QStringLiteral("42"));
}

// The surcharge and the units per price go through the file, Null as Null; a file written
// before those columns existed is stored with them Null, and one that lacks more is refused.
TEST_F(VentasPendientes, RecargoYUnidadesPasanPorElArchivoYUnArchivoAnteriorSigueSirviendo) {
    const auto escribir = [](const QString& nombre, const QByteArray& texto) {
        QDir().mkpath(carpeta_ventas_pendientes());
        QFile archivo(QDir(carpeta_ventas_pendientes()).filePath(nombre));
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(texto);
        return archivo.fileName();
    };
    // A sale's file with the last header and item values left out, as older files are.
    const auto archivo_sin = [&](const VentaArmada& venta, int menos_cabecera, int menos_items, const QString& nombre) {
        QFile original(escribir_venta_pendiente(venta));
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QJsonObject objeto = QJsonDocument::fromJson(original.readAll()).object();
        original.close();
        original.remove();
        QJsonArray cabecera = objeto[QStringLiteral("cabecera")].toArray();
        QJsonArray items;
        for (int i = 0; i < menos_cabecera; ++i) cabecera.removeLast();
        for (const QJsonValue& item : objeto[QStringLiteral("items")].toArray()) {
            QJsonArray valores = item.toArray();
            for (int i = 0; i < menos_items; ++i) valores.removeLast();
            items.append(valores);
        }
        objeto[QStringLiteral("cabecera")] = cabecera;
        objeto[QStringLiteral("items")] = items;
        return escribir(nombre, QJsonDocument(objeto).toJson());
    };
    const auto venta = [](const QString& referencia, const QString& cae, const QString& recargo, const QString& unidades) {
        DatosCabecera c = cabecera_prueba(referencia, QStringLiteral("Factura"));
        c.FE_CAE_numero = cae;
        c.Recargo = recargo;
        QList<DatosItem> items = items_prueba(1);
        items[0].Unidades_por_precio = unidades;
        return armar_venta(c, items);
    };
    escribir_venta_pendiente(venta(QStringLiteral("P1"), QStringLiteral("75000000000011"), QStringLiteral("10"), QStringLiteral("12")));
    escribir_venta_pendiente(venta(QStringLiteral("P2"), QStringLiteral("75000000000012"), QString(), QString()));
    // Written before the surcharge, the units, the simulated printer's mark, the voucher's
    // detail, the tax authority's VAT split, its environment and the line amount's exact text were kept.
    const QString anterior =
        archivo_sin(venta(QStringLiteral("P3"), QStringLiteral("75000000000013"), QStringLiteral("10"), QStringLiteral("12")), 5, 2,
                    QStringLiteral("venta_z_anterior.venta"));
    const QString corto = archivo_sin(venta(QStringLiteral("P4"), QStringLiteral("75000000000014"), QStringLiteral("10"), QStringLiteral("12")),
                                      6, 1, QStringLiteral("venta_z_corto.venta"));
    EXPECT_EQ(leer_venta_pendiente(anterior).cabecera.size(), columnas_cabecera().size());

    EXPECT_EQ(guardar_ventas_pendientes(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT f.nro_referencia, f.Recargo, i.Unidades_por_precio FROM Brisolvek_facturas f "
                                            "JOIN Brisolvek_factura_items i ON i.Factura_Id = f.ID ORDER BY f.nro_referencia")),
              (QStringList{QStringLiteral("P1|10|12"), QStringLiteral("P2|<null>|<null>"), QStringLiteral("P3|<null>|<null>")}));
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_TRUE(QFile::exists(corto + QStringLiteral(".apartado")));
    EXPECT_TRUE(lineas_log(QStringLiteral("ERR")).last().contains(QStringLiteral("la cabecera tiene 28 valores y no 34")))
        << lineas_log(QStringLiteral("ERR")).last().toStdString();
}

// A printer replaced by another of its model on its port while a ticket waits: the new one's
// number is below the one from before the print (or none), which no printer's number does, or
// past the next one. Until the new printer's point of sale is set the ticket waits, the clerk told
// so; once it is, the clerk, with the old printer's paper at hand, says whether that one printed
// it (stored as its next ticket at its point of sale, or as the number it answered for it before
// it was replaced), not (released), or leaves it for later.
TEST_F(VentasImpresas, UnaImpresoraReemplazadaConUnTicketEsperandoNoBloqueaElMostrador) {
    const struct {
        const char* ahora;  // the new printer's answer
        const char* punto;  // the point of sale configured
        Dialogos::Respuesta respuesta;
        int respondido;  // past the old printer's number before the print, its earlier answer (0: none)
        int guardada;    // past that number, the one stored at the old point of sale (0: not stored)
        bool queda;      // its record still waits
        bool sin_punto;  // the new printer answered before its point of sale was set, the clerk leaving it for later
    } casos[] = {
        {"1", "3", Dialogos::Respuesta::Si, 0, 0, true, false},        {"", "3", Dialogos::Respuesta::Si, 0, 0, true, false},
        {"1", "4", Dialogos::Respuesta::Si, 0, 1, false, false},       {"", "4", Dialogos::Respuesta::No, 0, 0, false, false},
        {"1", "4", Dialogos::Respuesta::Cancelar, 0, 0, true, false},
        // The new printer's number above the old one's.
        {"99", "3", Dialogos::Respuesta::Cancelar, 0, 0, true, false}, {"99", "4", Dialogos::Respuesta::Si, 0, 1, false, false},
        {"99", "4", Dialogos::Respuesta::No, 0, 0, false, false},      {"99", "4", Dialogos::Respuesta::Si, 0, 1, false, true},
        // The old printer had answered a number past its next one for the ticket.
        {"1", "3", Dialogos::Respuesta::Si, 3, 0, true, false},        {"1", "4", Dialogos::Respuesta::Si, 3, 3, false, false},
        {"", "4", Dialogos::Respuesta::No, 3, 0, false, false},
    };
    int n = 0;
    for (const auto& caso : casos) {
        const QString referencia = QStringLiteral("X%1").arg(++n);
        const std::string cual = std::string("respuesta '") + caso.ahora + "', punto de venta " + caso.punto + ", respondido " +
                                 std::to_string(caso.respondido) + (caso.sin_punto ? ", respondido sin punto de venta" : "");
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), QStringLiteral("3"));
        // Each case's old printer had numbers of its own, so that no case's ticket is another's.
        const QString ruta = anotar_venta_imprimiendo(armar_venta_numerada(cabecera_prueba(referencia, QStringLiteral("Factura")), items_prueba(1), 0),
                                                      QString::number(10 * n));
        if (caso.respondido != 0) {
            // The old printer's answer, the clerk leaving it for later.
            ultimo = QString::number(10 * n + caso.respondido);
            dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
            guardar_ventas_pendientes();
            ASSERT_TRUE(QFile::exists(ruta)) << cual;
        }
        ultimo = QString::fromLatin1(caso.ahora);
        if (caso.sin_punto) {
            dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
            guardar_ventas_pendientes();
            ASSERT_TRUE(QFile::exists(ruta)) << cual;
        }
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), QString::fromLatin1(caso.punto));
        dialogos.llamadas.clear();
        dialogos.respuestas = {caso.respuesta};
        guardar_ventas_pendientes();
        EXPECT_EQ(guardadas(referencia), caso.guardada != 0 ? QString::number(10 * n + caso.guardada) : QString()) << cual;
        EXPECT_EQ(QFile::exists(ruta), caso.queda) << cual;
        const bool nueva = qstrcmp(caso.punto, "3") != 0;
        const QString preguntado = dialogos.llamadas.isEmpty() ? QString() : dialogos.llamadas[0].texto;
        EXPECT_EQ(preguntado.contains(QStringLiteral("en la impresora fiscal «Epson» del punto de venta 3, que ya no es la configurada («Epson» del "
                                                     "punto de venta 4)")),
                  nueva)
            << cual << preguntado.toStdString();
        // That printer may be beyond setting up again: its paper decides as well.
        EXPECT_EQ(preguntado.contains(QStringLiteral("Cancelar: decidirlo más tarde. Mientras tanto no se imprime otro ticket; decídalo con Sí o No "
                                                     "según el papel de aquella impresora")),
                  nueva)
            << cual << preguntado.toStdString();
        if (caso.guardada != 0) {
            EXPECT_EQ(filas_clientes(QStringLiteral("SELECT CAST(Puntoventa AS INTEGER) FROM Brisolvek_facturas WHERE nro_referencia = ?"), {referencia}),
                      QStringList{QStringLiteral("3")})
                << cual;
        }
        if (!nueva) {
            const QStringList lineas = lineas_log(QStringLiteral("ERR"));
            EXPECT_TRUE(!lineas.isEmpty() && lineas.last().contains(QStringLiteral("configure el punto de venta de la nueva")))
                << cual << lineas.value(lineas.size() - 1).toStdString();
        }
        QFile::remove(ruta);
    }
}

// A press that never asked the printer to close its ticket (the open or an item refused) issued
// none: a number that moved by one since the one asked before the print (which was one close
// behind) is no ticket of it. Nothing is stored, nothing waits, and the clerk reads the printer's
// own box. The same move after a close asked and answered with an error is its ticket.
TEST_F(VentasImpresas, SinPedirElCierreNingunNumeroEsUnTicket) {
    for (const bool cierre : {false, true}) {
        SCOPED_TRACE(cierre ? "cierre pedido" : "cierre no pedido");
        const QString referencia = cierre ? QStringLiteral("C2") : QStringLiteral("C1");
        ultimo = cierre ? QStringLiteral("51") : QStringLiteral("41");
        dialogos.llamadas.clear();
        bool impresa = !cierre;
        const auto id = imprimir_y_guardar_venta(cabecera_prueba(referencia, QStringLiteral("Factura")), items_prueba(1), {},
                                                 [&](DatosCabecera&) {
                                                     // The number asked before the print was behind: the printer's is one more.
                                                     ultimo = QString::number(ultimo.toInt() + 1);
                                                     if (cierre) MensajesRetenidos::anotar_cierre();
                                                     MensajesRetenidos::retener(QStringLiteral("ERR OPE001: La impresora fiscal rechazó la operación. Intente nuevamente."),
                                                                                Dialogos::Icono::Critico, QStringLiteral("Error de la Impresora Fiscal"));
                                                     return false;
                                                 },
                                                 &impresa);
        EXPECT_FALSE(id.has_value());
        EXPECT_EQ(impresa, cierre);
        EXPECT_EQ(guardadas(referencia), cierre ? QStringLiteral("52") : QString());
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].texto.contains(QStringLiteral("imprimió el ticket de esta venta")), cierre) << dialogos.llamadas[0].texto.toStdString();
        EXPECT_EQ(dialogos.llamadas[0].texto.contains(QStringLiteral("Intente nuevamente")), !cierre) << dialogos.llamadas[0].texto.toStdString();
    }
}

// The answers before and after a print one close behind: the number after it is the next after
// the one before, but asked once more the printer answers the ticket's own, past it. The sale is
// never stored under the stale one; the clerk, shown the printer's, decides.
TEST_F(VentasImpresas, ElSiguienteDeUnNumeroAtrasadoSePreguntaOtraVez) {
    QStringList respuestas;
    servicios_fiscales().ultimo_comprobante_impresora = [&] { return respuestas.size() > 1 ? respuestas.takeFirst() : respuestas.value(0); };
    respuestas = {QStringLiteral("41")};
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    const auto id = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("A1"), QStringLiteral("Factura")), items_prueba(1), {},
                                             [&](DatosCabecera&) {
                                                 respuestas = {QStringLiteral("42"), QStringLiteral("43")};
                                                 return true;
                                             });
    EXPECT_TRUE(id.has_value());
    EXPECT_EQ(guardadas(QStringLiteral("A1")), QStringLiteral("43"));
    ASSERT_FALSE(dialogos.llamadas.isEmpty());
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("no es el siguiente al 41"))) << dialogos.llamadas[0].texto.toStdString();
}

// A close whose answer did not arrive (a port's timeout) may have printed: while the printer still
// answers the number from before, no cancel is made on its word, the printer's "try again" is never
// shown, the clerk is asked with the paper at hand and may leave it; nothing else prints
// meanwhile. Once the number moves, the sale is stored under it.
TEST_F(VentasImpresas, UnCierreSinRespuestaConElNumeroQuietoEspera) {
    ultimo = QStringLiteral("21");
    dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
    bool cancelable = true, impresa = false;
    const auto id = imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("T1"), QStringLiteral("Factura")), items_prueba(1), {},
                                             [&](DatosCabecera&) {
                                                 MensajesRetenidos::anotar_cierre();
                                                 cierre_sin_respuesta();
                                                 cancelable = antes_de_cancelar();
                                                 MensajesRetenidos::retener(QStringLiteral("ERR CLO001: Se produjo un error de conexión. Intente nuevamente."),
                                                                            Dialogos::Icono::Critico, QStringLiteral("Error de la Impresora Fiscal"));
                                                 return false;
                                             },
                                             &impresa);
    EXPECT_FALSE(id.has_value());
    EXPECT_FALSE(cancelable);
    EXPECT_FALSE(impresa);
    ASSERT_EQ(archivos_ventas_pendientes().size(), 1);
    ASSERT_FALSE(dialogos.llamadas.isEmpty());
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Comprobante sin decidir"));
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("no confirmó que cerró el ticket (no respondió al pedido de cerrarlo, o respondió con un error) y su último comprobante sigue siendo el 21")))
        << dialogos.llamadas[0].texto.toStdString();
    for (const auto& l : dialogos.llamadas) {
        EXPECT_FALSE(l.texto.contains(QStringLiteral("Intente nuevamente"))) << l.texto.toStdString();
        EXPECT_FALSE(l.texto.contains(QStringLiteral("dijo que cerró"))) << l.texto.toStdString();
    }

    // Another cart's press prints nothing while it waits.
    int impresiones = 0;
    dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
    EXPECT_FALSE(imprimir_y_guardar_venta(cabecera_prueba(QStringLiteral("T2"), QStringLiteral("Factura")), items_prueba(1), {},
                                          [&](DatosCabecera&) { return ++impresiones > 0; })
                     .has_value());
    EXPECT_EQ(impresiones, 0);
    // The printer's number moves: the ticket the close printed.
    ultimo = QStringLiteral("22");
    EXPECT_EQ(guardar_ventas_pendientes(), QStringList{QStringLiteral("T1")});
    EXPECT_EQ(guardadas(QStringLiteral("T1")), QStringLiteral("22"));
}

// A number a printer answered stays with that printer's point of sale. A waiting ticket meets the
// point of sale of a printer put in its printer's place: the new printer's answer says nothing of
// a ticket the old one was asked, and the clerk decides with the old one's paper (its next ticket
// after every one of it in the books, at its point of sale); a ticket the new printer printed
// before its point of sale was set goes under that point of sale only while it answers it, and
// never under one an earlier printer used.
TEST_F(VentasImpresas, UnNumeroRespondidoQuedaConLaImpresoraQueLoRespondio) {
    using R = Dialogos::Respuesta;
    const struct {
        const char* caso;
        int viejos;              // tickets B 1.. of the sale's point of sale in the books
        const char* antes;       // the printer's number before the print
        const char* respondido;  // answered after it, with the sale's point of sale configured (nullptr: none)
        int usados;              // tickets B 1.. of the point of sale set afterwards, an earlier printer's
        const char* ahora;       // the printer's answer with that point of sale set
        R respuesta;
        const char* guardada;    // "" when not stored
        bool en_el_nuevo;        // stored under the point of sale set afterwards
        const char* dicho;       // what the box, else the log's last error, says
    } casos[] = {
        // The old printer's answers one close behind (2 before, 3 after, which its point of sale
        // holds) for its ticket 4; the new one has printed nothing.
        {"respuesta atrasada de la anterior", 3, "2", "3", 0, "", R::Si, "4", false, "es su ticket B 4 del punto de venta"},
        // The old printer's first ticket, the program killed before it learned; the new one has none either.
        {"primer ticket de la anterior", 0, "", nullptr, 0, "", R::Si, "1", false, "es su ticket B 1 del punto de venta"},
        // A new printer printed before its point of sale was set, and answers it.
        {"la nueva imprimió antes de su punto de venta", 3, "", "1", 0, "1", R::Cancelar, "1", true, ""},
        // Its answer still behind its ticket once its point of sale is set: which printer printed it
        // is not known, and the clerk, asked with the old one's paper, waits for the new one's answer.
        {"la nueva, con la respuesta atrasada", 3, "", "1", 0, "", R::Cancelar, "", false,
         "Si lo imprimió la impresora configurada ahora, antes de que se configurara su punto de venta, elija Cancelar"},
        // Its point of sale set to one an earlier printer used.
        {"un punto de venta ya usado", 3, "", "1", 5, "1", R::Cancelar, "", false,
         "el punto de venta %1 configurado ahora también los tiene, hasta el 5, de otra impresora"},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        ++n;
        const QString viejo = QString::number(10 * n), nuevo = QString::number(10 * n + 1), libre = QString::number(10 * n + 2);
        const QString referencia = QStringLiteral("V%1").arg(n);
        const auto guardar_tickets = [&](const QString& punto, int cuantos) {
            for (int i = 1; i <= cuantos; ++i) {
                DatosCabecera c = cabecera_prueba(referencia + QLatin1Char('-') + punto + QLatin1Char('-') + QString::number(i), QStringLiteral("Factura"));
                c.Puntoventa = punto;
                guardar_venta(armar_venta_numerada(c, items_prueba(1), i));
            }
        };
        guardar_tickets(viejo, caso.viejos);
        guardar_tickets(nuevo, caso.usados);
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), viejo);
        DatosCabecera cabecera = cabecera_prueba(referencia, QStringLiteral("Factura"));
        cabecera.Puntoventa = viejo;
        const QString ruta = anotar_venta_imprimiendo(armar_venta_numerada(cabecera, items_prueba(1), 0), QString::fromLatin1(caso.antes));
        if (caso.respondido) {
            ultimo = QString::fromLatin1(caso.respondido);
            EXPECT_TRUE(guardar_ventas_pendientes().isEmpty());
            ASSERT_TRUE(QFile::exists(ruta));
        }
        // The printer replaced, and the point of sale of the one in its place set.
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), nuevo);
        ultimo = QString::fromLatin1(caso.ahora);
        dialogos.llamadas.clear();
        dialogos.respuestas = {caso.respuesta};
        guardar_ventas_pendientes();
        const QString dicho = QString::fromUtf8(caso.dicho).replace(QStringLiteral("%1"), nuevo);
        EXPECT_EQ(guardadas(referencia), QString::fromLatin1(caso.guardada));
        EXPECT_EQ(QFile::exists(ruta), *caso.guardada == 0);
        if (*caso.guardada != 0) {
            EXPECT_EQ(filas_clientes(QStringLiteral("SELECT CAST(Puntoventa AS INTEGER) FROM Brisolvek_facturas WHERE nro_referencia = ?"), {referencia}),
                      QStringList{caso.en_el_nuevo ? nuevo : viejo});
        }
        if (!dicho.isEmpty()) {
            // The log writes a comma as ";;".
            const QString texto = dialogos.llamadas.isEmpty()
                                      ? lineas_log(QStringLiteral("ERR")).value(lineas_log(QStringLiteral("ERR")).size() - 1).replace(QStringLiteral(";;"), QStringLiteral(","))
                                      : dialogos.llamadas[0].texto;
            EXPECT_TRUE(texto.contains(dicho)) << texto.toStdString();
            // The box of the printer that is gone names its own number and point of sale.
            if (caso.respuesta == R::Si) {
                EXPECT_TRUE(texto.contains(QStringLiteral(" del punto de venta ") + viejo)) << texto.toStdString();
            }
        }
        if (*caso.guardada == 0) {
            // Answered by the printer in place once it has a point of sale no other used, it goes there.
            INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), libre);
            ultimo = QStringLiteral("1");
            EXPECT_EQ(guardar_ventas_pendientes(), QStringList{referencia});
            EXPECT_EQ(filas_clientes(QStringLiteral("SELECT nro_ticket || '|' || CAST(Puntoventa AS INTEGER) FROM Brisolvek_facturas WHERE nro_referencia = ?"),
                                     {referencia}),
                      QStringList{QStringLiteral("1|") + libre});
        }
        QFile::remove(ruta);
    }
}

// The books restored from an earlier copy no longer hold the printer's last tickets; the printers'
// record, kept apart from them, does. A sale whose every answer lags one close behind (the number
// before the print, the one after it and the one asked again) then meets the number of the last
// ticket printed before it: it is never stored under it, whichever way that ticket was stored (a
// press, a waiting sale settled, the box of a printer that is gone), and it is stored under its
// own once the printer answers it. A record of another point of sale never judges this one, and
// without a record (a new shop, a file that cannot be read) the books decide as they always did.
TEST_F(VentasImpresas, UnTicketImpresoNoVuelveASerDeOtraVentaTrasRestaurarUnaCopia) {
    enum class Via { Venta, Pendiente, OtraImpresora };
    enum class Registro { Presente, Borrado, Ilegible };
    const struct {
        const char* caso;
        const char* modelo;
        Via via;                  // how the printer's ticket B 5 of point of sale 3 was stored
        int copia;                // the tickets 1..copia the restored copy holds
        const char* letra;        // the lagging sale's letter
        const char* punto;        // and its point of sale
        Registro registro;
        bool espera;              // the lagging sale waits (else it is stored under 5, as the books allow)
    } casos[] = {
        {"de una venta, copia con tres", "Epson", Via::Venta, 3, "B", "3", Registro::Presente, true},
        {"de una venta, copia vacía", "Epson", Via::Venta, 0, "B", "3", Registro::Presente, true},
        {"de una venta pendiente", "Epson", Via::Pendiente, 3, "B", "3", Registro::Presente, true},
        {"de la caja de una impresora que no está", "Epson", Via::OtraImpresora, 3, "B", "3", Registro::Presente, true},
        // B and C share the count of the controls.
        {"ticket C tras el B", "Hasar", Via::Venta, 3, "C", "3", Registro::Presente, true},
        {"el registro de otro punto de venta", "Epson", Via::Venta, 0, "B", "7", Registro::Presente, false},
        {"sin registro", "Epson", Via::Venta, 3, "B", "3", Registro::Borrado, false},
        {"registro que no es un archivo", "Epson", Via::Venta, 3, "B", "3", Registro::Ilegible, false},
    };
    const QString registro = Carpetas::ruta_programa(Registro_Impresora::kArchivo);
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        ++n;
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_facturas"), QStringLiteral("internal")));
        QFile::remove(registro);
        QDir(registro).removeRecursively();
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), QString::fromLatin1(caso.modelo));
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), QStringLiteral("3"));
        const auto cabecera = [&](const QString& referencia, const char* letra = "B", const char* punto = "3") {
            DatosCabecera c = cabecera_prueba(referencia, QStringLiteral("Factura"));
            c.letra = QString::fromLatin1(letra);
            c.Puntoventa = QString::fromLatin1(punto);
            return c;
        };
        // Tickets B 1..4 printed and stored, then B 5 by the case's way.
        for (int i = 1; i <= 4; ++i) {
            ultimo = QString::number(i - 1);
            ASSERT_TRUE(imprimir_y_guardar_venta(cabecera(QStringLiteral("R%1-%2").arg(n).arg(i)), items_prueba(1), {}, [&, i](DatosCabecera&) {
                            ultimo = QString::number(i);
                            return true;
                        }).has_value());
        }
        const QString quinta = QStringLiteral("R%1-5").arg(n);
        if (caso.via == Via::Venta) {
            ASSERT_TRUE(imprimir_y_guardar_venta(cabecera(quinta), items_prueba(1), {}, [&](DatosCabecera&) {
                            ultimo = QStringLiteral("5");
                            return true;
                        }).has_value());
        } else {
            const QString ruta = anotar_venta_imprimiendo(armar_venta_numerada(cabecera(quinta), items_prueba(1), 0), QStringLiteral("4"));
            if (caso.via == Via::Pendiente) {
                ultimo = QStringLiteral("5");
            } else {
                // Another printer, which has printed nothing, in its place: the clerk reads the
                // old one's paper and says it printed it; then the old one is back.
                ultimo = QString();
                INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), QStringLiteral("4"));
                dialogos.respuestas = {Dialogos::Respuesta::Si};
            }
            EXPECT_EQ(guardar_ventas_pendientes(), QStringList{quinta});
            ASSERT_FALSE(QFile::exists(ruta));
            INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), QStringLiteral("3"));
        }
        ASSERT_EQ(guardadas(quinta), QStringLiteral("5"));
        // The copy restored over the books.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_facturas WHERE CAST(nro_ticket AS INTEGER) > ?"),
                                               QStringLiteral("internal"), {caso.copia}));
        if (caso.registro == Registro::Borrado) QFile::remove(registro);
        if (caso.registro == Registro::Ilegible) {
            QFile::remove(registro);
            ASSERT_TRUE(QDir().mkpath(registro));
        }
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_PuntoDeVenta"), QString::fromLatin1(caso.punto));

        // Ticket 6 printed while every answer is the one before the last close.
        const QString referencia = QStringLiteral("T%1").arg(n);
        ultimo = QStringLiteral("4");
        dialogos.llamadas.clear();
        dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        const auto id = imprimir_y_guardar_venta(cabecera(referencia, caso.letra, caso.punto), items_prueba(1), {}, [&](DatosCabecera&) {
            ultimo = QStringLiteral("5");
            return true;
        });
        EXPECT_EQ(id.has_value(), !caso.espera);
        EXPECT_EQ(guardadas(referencia), caso.espera ? QString() : QStringLiteral("5"));
        EXPECT_EQ(archivos_ventas_pendientes().size(), caso.espera ? 1 : 0);
        if (caso.espera) {
            ASSERT_FALSE(dialogos.llamadas.isEmpty());
            EXPECT_TRUE(dialogos.llamadas.last().texto.contains(QStringLiteral("ya imprimió tickets de esa numeración hasta el 5")))
                << dialogos.llamadas.last().texto.toStdString();
            // The printer's answer catches up: the ticket's own number.
            ultimo = QStringLiteral("6");
            dialogos.respuestas = {Dialogos::Respuesta::Si};
            EXPECT_EQ(guardar_ventas_pendientes(), QStringList{referencia});
            EXPECT_EQ(guardadas(referencia), QStringLiteral("6"));
        }
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
        for (const QString& archivo : archivos_ventas_pendientes()) QFile::remove(archivo);
    }
    QDir(registro).removeRecursively();
    QFile::remove(registro);
}
