/*
 * Asks an Epson TM-T900FA, through its library, for the number of the last voucher of a type,
 * cancels the one in progress, and translates between letters, AFIP codes and printed names.
 * IF_consultar_ultimo is the full path: it turns letter and kind into a code, reuses or opens a
 * connection, queries and logs the outcome. The shared state from estado() tells whether a
 * connection belongs to a receipt in progress; such a connection must not be closed here.
 */
#include "fiscal/comprobante_tm900.h"

#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "fiscal/parametros_impresora_fiscal.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/biblioteca_epson_fiscal.h"

namespace Impresora_Fiscal {
namespace {

constexpr qint32 kLargoRespuesta = 200;

}  // namespace

bool conexion_aceptada(qint32 codigo) { return codigo == 0 || codigo == 0x1000003 || codigo == 0x1000005; }

qint32 tipo_afip_TM900(const QString& letra, bool nota_de_credito) {
    // The kind is decided before the letter, so a credit note is 83 whatever its letter. In the
    // line below, any letter other than A or B, even an empty one, gives 111.
    if (nota_de_credito) return 83;
    return letra == QLatin1String("A") ? 81 : letra == QLatin1String("B") ? 82 : 111;
}

std::optional<qint32> tipo_informado_TM900(const QString& texto) {
    bool numero = false;
    const qint32 tipo = texto.trimmed().toInt(&numero);
    // A number alone is not enough, it must also be a type with a name: "082" gives 82 and passes,
    // "99" has no name and gives nullopt.
    if (!numero || nombre_tipo_TM900(tipo).isEmpty()) return std::nullopt;
    return tipo;
}

QString nombre_tipo_TM900(qint32 tipo) {
    if (tipo == 83) return QStringLiteral("Tique");
    const QString letra = letra_tipo_TM900(tipo);
    return letra.isEmpty() ? QString() : QStringLiteral("Tique Factura ") + letra;
}

QString letra_tipo_TM900(qint32 tipo) {
    switch (tipo) {
        case 81: return QStringLiteral("A");
        case 82: return QStringLiteral("B");
        case 111: return QStringLiteral("C");
        default: return QString();
    }
}

qint32 consultar_ultimo_TM900(BibliotecaEpsonFiscal& b, qint32 tipo, QString& numero) {
    QByteArray respuesta(kLargoRespuesta, '\0');
    const qint32 r = b.ConsultarNumeroComprobanteUltimo(QByteArray::number(tipo), respuesta, kLargoRespuesta);
    if (r == 0) {
        // The buffer has a fixed length and starts full of NULs, so the answer ends at the first
        // one; without the cut the padding would become part of the number. `numero` is left alone
        // when the library reports an error.
        const qsizetype fin = respuesta.indexOf('\0');
        numero = QString::fromLatin1(fin < 0 ? respuesta : respuesta.left(fin)).trimmed();
    }
    return r;
}

bool cancelar_comprobante(BibliotecaEpsonFiscal& b) {
    const bool cancelado = cancelar_comprobante_en_curso(QStringLiteral("Epson TM-T900FA"), [&]() -> std::optional<Falla> {
        const qint32 codigo = b.Cancelar();
        if (codigo == 0) return std::nullopt;
        return Falla{codigo, {}, {}};
    });
    // The flag changes only after an accepted cancel; otherwise the receipt still counts as open.
    if (cancelado) estado().IF_ticket_abierto = kNo;
    return cancelado;
}

QString IF_ultimo_comprobante(const QString& letra) { return IF_consultar_ultimo(letra, false).value_or(QString()); }

std::optional<QString> IF_consultar_ultimo(const QString& letra, bool nota_de_credito) {
    if (modelo() != kModeloTM900) return std::nullopt;
    const qint32 tipo = tipo_afip_TM900(letra, nota_de_credito);
    QString numero;
    qint32 codigo = 0;
    const auto falla = capturar([&] {
        BibliotecaEpsonFiscal& b = biblioteca();
        // During a receipt its connection is used, and stays.
        const bool en_curso = estado().IF_conectado == kSi;
        // If the query fails over the receipt's connection, the code goes on to configure and
        // connect again, and asks a second time.
        if (en_curso && (codigo = consultar_ultimo_TM900(b, tipo, numero)) == 0) return;
        b.ConfigurarVelocidad(velocidad_biblioteca(velocidad()));
        b.ConfigurarPuerto(puerto_biblioteca(puerto()));
        codigo = b.Conectar();
        // A refused code stays in `codigo` for the log below. An accepted one may be other than 0,
        // and the query's result then replaces it.
        if (!conexion_aceptada(codigo)) return;
        codigo = consultar_ultimo_TM900(b, tipo, numero);
        if (en_curso) return;
        // Captured on its own, so that an error while disconnecting does not discard a number
        // already obtained.
        capturar([&] { b.Desconectar(); });
        estado().IF_conectado = kNo;
    });
    // An empty number counts as no answer even with result 0, while "0" is a real answer and
    // passes.
    if (falla || codigo != 0 || numero.isEmpty()) {
        capturar([&] {
            log_E(QStringLiteral("Epson TM-T900FA - No se pudo consultar el ultimo comprobante de tipo ") + QString::number(tipo) +
                  QStringLiteral(": ") +
                  (falla ? QString::number(falla->numero) + QLatin1Char(' ') + falla->descripcion
                         : QStringLiteral("codigo ") + QString::number(codigo)));
        });
        return std::nullopt;
    }
    capturar([&] {
        log_P(QStringLiteral("Epson TM-T900FA - El ultimo comprobante de tipo ") + QString::number(tipo) + QStringLiteral(" es el '") + numero +
              QStringLiteral("'."));
    });
    return numero;
}

}  // namespace Impresora_Fiscal
