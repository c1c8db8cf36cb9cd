#include "fiscal/marco_error_fiscal.h"

#include <cmath>
#include <limits>
#include <QRegularExpression>

#include "core/ansi.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "platform/biblioteca_epson_fiscal.h"
#include "platform/dialogos.h"
#include "platform/error_dispositivo.h"

namespace Impresora_Fiscal {
namespace {

const QString kTituloError = QStringLiteral("Error en la conexión con la Impresora Fiscal");
constexpr qint32 kLargoDescripcion = 200;
constexpr long kDesbordamiento = 6;

}  // namespace

QString modelo() { return Configuracion_Fiscal::leer(Configuracion_Fiscal::kModelo); }
QString puerto() { return Configuracion_Fiscal::leer(Configuracion_Fiscal::kPuerto); }
QString velocidad() { return Configuracion_Fiscal::leer(Configuracion_Fiscal::kVelocidad); }

bool es_modelo_TM(const QString& m) { return m == kModeloTM900 || m == kModeloTM220; }

QByteArray ansi(const QString& texto) {
    if (const auto bytes = General_Functions::bytes_ansi(texto)) return *bytes;
    QByteArray bytes;
    for (const QChar c : texto) {
        const auto uno = General_Functions::bytes_ansi(QString(c));
        bytes += uno ? *uno : QByteArray("?");
    }
    return bytes;
}

QString booleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }

qint32 entero(const QString& texto, int bits) {
    const double valor = std::nearbyint(Numeros::a_numero(texto));
    const double maximo = bits == 16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    const double minimo = bits == 16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    if (valor > maximo || valor < minimo) throw ErrorBrisolvek(kDesbordamiento, QStringLiteral("Desbordamiento"));
    return static_cast<qint32>(valor);
}

qint32 numero_puerto(const QString& p, int bits) { return entero(p.right(1), bits); }

QString con_ceros(double valor, int enteros, int decimales) {
    QString texto = Numeros::formato_fijo(std::fabs(valor), decimales);
    const qsizetype separador = decimales > 0 ? texto.size() - decimales - 1 : texto.size();
    if (separador < enteros) texto.prepend(QString(enteros - separador, QLatin1Char('0')));
    return valor < 0 && texto.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? QLatin1Char('-') + texto : texto;
}

void log_P(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("P")); }
void log_I(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("I")); }
void log_E(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("E")); }

std::optional<Falla> capturar(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const ErrorBrisolvek& e) {
        return Falla{e.numero(), e.descripcion(), e.origen()};
    } catch (const ErrorDispositivo& e) {
        return Falla{e.numero(), e.descripcion(), e.origen()};
    }
    return std::nullopt;
}

bool marco_error(const MarcoError& marco, const Falla& falla) {
    Dialogos::instancia().mensaje(marco.mensaje, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloError);
    // The system's own error code after a library call is always 0 here.
    log_E(QStringLiteral("ERR ") + marco.codigo + QStringLiteral(" - ") + QString::number(falla.numero) + QLatin1Char(' ') +
          falla.descripcion + QStringLiteral(" 0 ") + falla.origen);
    for (const QString& linea : marco.lineas_E) log_E(linea);

    const QString m = modelo();
    if (es_modelo_TM(m)) {
        // A library that cannot be loaded cannot describe its code either: the frame then
        // goes on to its resets without the library's part.
        capturar([&] {
            BibliotecaEpsonFiscal& b = biblioteca();
            QByteArray buffer(kLargoDescripcion, '\0');
            b.ConsultarDescripcionDeError(marco.codigo_biblioteca, buffer, kLargoDescripcion);
            const qsizetype fin = buffer.indexOf('\0');
            const QString descripcion = General_Functions::texto_ansi(fin < 0 ? buffer : buffer.left(fin));
            const QString p = puerto();
            const QString v = velocidad();
            log_P(QStringLiteral("ERR ") + marco.codigo + QStringLiteral(" - Error impresora modelo ") + m +
                  QStringLiteral("' en el puerto '") + p + QStringLiteral("' con velocidad '") + v + QStringLiteral("' dio error = '") +
                  descripcion + QLatin1Char('\''));
            const Estado& e = estado();
            log_P(QStringLiteral("    Modelo Impresora   : ") + m);
            log_P(QStringLiteral("    Puerta             : ") + p);
            log_P(QStringLiteral("    Velocidad          : ") + v);
            log_P(QStringLiteral("    Conectado          : ") + e.IF_conectado);
            if (marco.linea_ticket_abierto) log_P(QStringLiteral("    Ticket abierto     : ") + e.IF_ticket_abierto);
            log_P(QStringLiteral("    Codigo de error    : ") + QString::number(marco.codigo_biblioteca));
            log_P(QStringLiteral("    Mensaje de error   : ") + descripcion);
            for (const QString& linea : marco.detalle) log_P(linea);
            if (marco.limpieza) marco.limpieza(b, descripcion);
        });
    }
    if (marco.reinicio) marco.reinicio();
    General_Functions::icono_estado(kLista);
    return false;
}

}  // namespace Impresora_Fiscal
