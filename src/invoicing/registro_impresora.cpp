#include "invoicing/registro_impresora.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <tuple>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/serie_impresora.h"
#include "invoicing/veredictos_dispositivo.h"

namespace Facturacion {
namespace Registro_Impresora {
namespace {

using En_Vuelo::columna;

// A line for each printer, point of sale, kind and letter: far below this however many
// printers a shop has had. A bigger file is none of ours.
constexpr qint64 kTamanoMaximo = 256 * 1024;
constexpr int kCampos = 7;

// One printer's series at one point of sale, as each line names it.
struct Clave {
    QString modelo, simulado, tipo, letra, punto;
    bool operator<(const Clave& o) const {
        return std::tie(modelo, simulado, tipo, letra, punto) < std::tie(o.modelo, o.simulado, o.tipo, o.letra, o.punto);
    }
};

struct Anotado {
    qlonglong numero = 0;
    QString referencia;  // the sale stored under it
};

using Registro = QMap<Clave, Anotado>;

QString ruta() { return Carpetas::ruta_programa(kArchivo); }

// A field as a line keeps it: one line, no separator inside.
QString campo(QString texto) {
    for (QChar& c : texto)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return texto.trimmed();
}

// A point of sale as the books compare it: a number, whatever its padding.
QString punto_normal(const QString& punto) { return QString::number(punto.trimmed().toLongLong()); }

QString modelo_o_configurado(const QString& modelo) {
    return modelo.isEmpty() ? INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) : modelo;
}

// The record as the file holds it; `leido` false when there is something under its name that
// could not be read as one (it is then never replaced). A line that is not one of ours is left out.
Registro leer(bool* reemplazable = nullptr) {
    Registro registro;
    const General_Functions::ArchivoChico archivo = General_Functions::leer_archivo_chico(ruta(), kTamanoMaximo);
    using Falla = General_Functions::ArchivoChico::Falla;
    if (reemplazable) *reemplazable = archivo.falla == Falla::Ninguna || archivo.falla == Falla::NoExiste || archivo.falla == Falla::Grande;
    if (!archivo.leido()) {
        if (archivo.falla != Falla::NoExiste)
            En_Vuelo::registrar(QStringLiteral("No se pudo leer el registro de números de las impresoras fiscales (") + ruta() + QStringLiteral("): ") +
                                    archivo.causa() + QStringLiteral("; deciden las ventas guardadas"),
                                "E");
        return registro;
    }
    for (const QByteArray& linea : archivo.contenido.split('\n')) {
        const QStringList campos = QString::fromUtf8(linea).split(QLatin1Char('\t'));
        if (campos.size() != kCampos) continue;
        bool entero = false;
        const qlonglong numero = campos[5].toLongLong(&entero);
        if (!entero || numero <= 0) continue;
        Anotado& a = registro[{campos[0], campos[1], campos[2], campos[3], campos[4]}];
        if (numero > a.numero) a = {numero, campos[6]};
    }
    return registro;
}

QByteArray texto(const Registro& registro) {
    QByteArray t;
    for (auto it = registro.cbegin(); it != registro.cend(); ++it)
        t += QStringList{it.key().modelo, it.key().simulado, it.key().tipo, it.key().letra, it.key().punto, QString::number(it->numero), it->referencia}
                 .join(QLatin1Char('\t'))
                 .toUtf8() +
             '\n';
    return t;
}

}  // namespace

void anotar(const VentaArmada& venta, const QString& modelo, const QString& referencia) {
    const qlonglong numero = venta.cabecera.value(0).toLongLong();
    if (numero <= 0) return;
    const Clave clave{campo(modelo_o_configurado(modelo)), QString::number(columna(venta, "Simulado").toLongLong()),
                      campo(columna(venta, "tipo").toString()), campo(columna(venta, "letra").toString().toUpper()),
                      punto_normal(columna(venta, "Puntoventa").toString())};
    bool reemplazable = false;
    Registro registro = leer(&reemplazable);
    if (!reemplazable || registro.value(clave).numero >= numero) return;
    registro[clave] = {numero, campo(referencia.isEmpty() ? venta.nro_referencia() : referencia)};
    if (const int error = Escritura_Archivos::escribir(ruta(), texto(registro)); error != 0)
        En_Vuelo::registrar(QStringLiteral("No se pudo anotar el ticket ") + clave.letra + QLatin1Char(' ') + QString::number(numero) +
                                QStringLiteral(" del punto de venta ") + clave.punto + QStringLiteral(" en el registro de números de las impresoras fiscales (") +
                                ruta() + QStringLiteral("): ") + Escritura_Archivos::causa(error),
                            "E");
}

qlonglong mayor_anotado(const VentaArmada& venta, const QString& punto_de_venta, const QString& modelo) {
    const QString punto = punto_normal(punto_de_venta.isEmpty() ? columna(venta, "Puntoventa").toString() : punto_de_venta);
    const QString impresora = campo(modelo_o_configurado(modelo)) + QLatin1Char('|');
    const QString simulado = QString::number(columna(venta, "Simulado").toLongLong());
    const QString tipo = campo(columna(venta, "tipo").toString());
    const QStringList letras = letras_de_serie(columna(venta, "letra").toString(), modelo);
    const QString propia = campo(venta.nro_referencia());
    qlonglong mayor = 0;
    const Registro registro = leer();
    for (auto it = registro.cbegin(); it != registro.cend(); ++it) {
        const Clave& c = it.key();
        if (c.punto != punto || c.simulado != simulado || c.tipo != tipo || !letras.contains(c.letra)) continue;
        if (!En_Vuelo::puede_ser_la_misma(c.modelo + QLatin1Char('|'), impresora)) continue;
        if (!propia.isEmpty() && it->referencia == propia) continue;
        mayor = std::max(mayor, it->numero);
    }
    return mayor;
}

qlonglong mayor_conocido_de_serie(const VentaArmada& venta, const QString& punto_de_venta, const QString& modelo) {
    return std::max(mayor_guardado_de_serie(venta, punto_de_venta, modelo), mayor_anotado(venta, punto_de_venta, modelo));
}

}  // namespace Registro_Impresora
}  // namespace Facturacion
