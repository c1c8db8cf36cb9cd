// Opening a receipt with the buyer's data, per model.
#include <QMap>
#include <optional>

#include "core/indicadores.h"
#include "core/texto.h"
#include "fiscal/comprobante_abierto.h"
#include "fiscal/comprobante_tm900.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "platform/biblioteca_epson_fiscal.h"
#include "platform/control_epson.h"
#include "platform/motivo_rechazo.h"
#include "platform/control_hasar.h"

namespace Impresora_Fiscal {
namespace {

const QString kCola1 = QStringLiteral("147 TELEFONO GRATUITO CABA");
const QString kCola2 = QStringLiteral("AREA DE DEFENSA Y PROT AL CONSUMIDOR");

// A text as the printer prints it (see texto_impresora_fiscal), cut to maximo characters.
QString impreso(const QString& texto, int maximo = 0) { return General_Functions::texto_impresora_fiscal(texto, maximo); }

bool es_cuit(const QString& tipo) { return tipo == QLatin1String("CUIT"); }
bool es_dni(const QString& tipo) { return tipo == QLatin1String("DNI"); }

// Empty name to the marker, empty address to one blank, empty number to eleven zeros,
// dashes removed, empty VAT letters to "I" (written back for the caller).
void normalizar(QString& razon_social, QString& domicilio, QString& numero_documento, QString& iva_comprador, QString& iva_vendedor) {
    if (razon_social.isEmpty()) razon_social = kMarcaVacio;
    if (domicilio.isEmpty()) domicilio = QStringLiteral(" ");
    if (numero_documento.isEmpty()) numero_documento = QStringLiteral("00000000000");
    numero_documento.remove(QLatin1Char('-'));
    if (iva_comprador.isEmpty()) iva_comprador = QStringLiteral("I");
    if (iva_vendedor.isEmpty()) iva_vendedor = QStringLiteral("I");
}

// False when the control refused the receipt (one already open among the reasons): nothing of
// the sale may go on over it.
bool abrir_epson(const QString& letra, QString& razon_social, QString& domicilio, const QString& tipo_documento,
                 QString& numero_documento, QString& iva_comprador, QString& iva_vendedor, bool nota_de_credito) {
    QString tipo = es_cuit(tipo_documento) ? QStringLiteral("CUIT") : QStringLiteral("DNI");
    normalizar(razon_social, domicilio, numero_documento, iva_comprador, iva_vendedor);
    QString domicilio2 = kMarcaVacio;
    if (domicilio.size() > 20) {
        domicilio2 = domicilio.mid(20, 20);
        domicilio = domicilio.left(20);
    }
    if (iva_comprador == QLatin1String("F") && numero_documento.isEmpty()) {
        tipo = QStringLiteral("DNI");
        numero_documento = QStringLiteral("00000000");
    }
    return control_epson().AbrirComprobante({nota_de_credito ? QStringLiteral("M") : QStringLiteral("T"), QStringLiteral("C"), letra,
                                             QStringLiteral("1"), QStringLiteral("F"), QStringLiteral("12"), iva_vendedor, iva_comprador,
                                             impreso(razon_social, 20), kMarcaVacio, tipo, numero_documento, QStringLiteral("N"),
                                             IF_campo_vacio(impreso(domicilio, 20)), IF_campo_vacio(impreso(domicilio2, 20)), kMarcaVacio,
                                             kMarcaVacio, kMarcaVacio, QStringLiteral("C")});
}

void abrir_hasar(const QString& letra, QString& razon_social, QString& domicilio, const QString& tipo_documento,
                 QString& numero_documento, QString& iva_comprador, QString& iva_vendedor, bool nota_de_credito) {
    qint32 tipo = es_cuit(tipo_documento) ? 67 : 50;
    normalizar(razon_social, domicilio, numero_documento, iva_comprador, iva_vendedor);
    if (iva_comprador == QLatin1String("F") && numero_documento.isEmpty()) {
        tipo = 32;
        numero_documento = QStringLiteral("00000000");
    }
    ControlHasar& control = control_hasar();
    control.DatosComprador(impreso(razon_social, 20), numero_documento, tipo, iva_vendedor == QLatin1String("I") ? 73 : 67,
                           impreso(domicilio));
    const bool a = letra == QLatin1String("A");
    control.AbrirComprobante(nota_de_credito ? (a ? 82 : 83) : (a ? 48 : 49));
    const QString identificacion = Configuracion_Fiscal::id_fiscal();
    if (!identificacion.isEmpty()) {
        QStringList lineas = identificacion.split(QStringLiteral("\r\n"));
        for (QString& linea : lineas) linea = impreso(linea);
        control.Identificacion(lineas.join(QStringLiteral("\r\n")));
    }
}

// The buyer's VAT condition (its letter) as the library's code of VAT responsibility;
// nullopt for a condition the library has no code for.
std::optional<qint32> codigo_iva_epson(const QString& letra) {
    static const QMap<QString, qint32> codigos = {{QStringLiteral("I"), 1}, {QStringLiteral("N"), 3}, {QStringLiteral("M"), 4},
                                                  {QStringLiteral("F"), 5}, {QStringLiteral("E"), 6}, {QStringLiteral("S"), 7}};
    const auto c = codigos.constFind(letra);
    return c == codigos.constEnd() ? std::nullopt : std::optional<qint32>(*c);
}

// The buyer's VAT condition in words, for a message.
QString condicion_en_palabras(const QString& letra) {
    static const QMap<QString, QString> nombres = {
        {QStringLiteral("A"), QStringLiteral("IVA NO ALCANZADO")}, {QStringLiteral("I"), QStringLiteral("IVA RESPONSABLE INSCRIPTO")},
        {QStringLiteral("N"), QStringLiteral("IVA NO RESPONSABLE")}, {QStringLiteral("M"), QStringLiteral("RESPONSABLE MONOTRIBUTO")},
        {QStringLiteral("F"), QStringLiteral("CONSUMIDOR FINAL")},  {QStringLiteral("E"), QStringLiteral("IVA EXENTO")},
        {QStringLiteral("S"), QStringLiteral("SUJETO NO CATEGORIZADO")}};
    return letra + QStringLiteral(" - ") + nombres.value(letra, QStringLiteral("desconocida"));
}

void cola(BibliotecaEpsonFiscal& b, const QStringList& lineas) {
    for (int i = 0; i < 7; ++i) b.EstablecerCola(i + 1, ansi(lineas.value(i)));
}

// The buyer of an Epson TM-T900FA invoice; the library's result.
qint32 cargar_cliente(BibliotecaEpsonFiscal& b, const QString& letra, QString& razon_social, const QString& domicilio,
                      const QString& tipo_documento, const QString& numero_documento, const QString& iva_comprador) {
    const qint32 tipo = es_dni(tipo_documento) ? 1 : 3;
    const QByteArray numero = ansi(QString(numero_documento).remove(QLatin1Char('-')));
    const auto cargar = [&](const QString& leyenda, qint32 tipo_doc, const QByteArray& nro, qint32 iva) {
        return b.CargarDatosCliente(ansi(impreso(razon_social, 20)), QByteArray(), ansi(impreso(domicilio)),
                                    QByteArray(), ansi(leyenda), tipo_doc, nro, iva);
    };
    if (numero_documento.isEmpty() || numero_documento == QLatin1String("0")) {
        if (razon_social.isEmpty()) razon_social = QStringLiteral("CONSUMIDOR FINAL");
        log_P(QStringLiteral("Epson TM-T900FA - Intento cargar los datos del comprador sin CUIT: ") + numero_documento);
        log_P(QStringLiteral("Epson TM-T900FA - cargo un cliente generico."));
        const qint32 r = cargar(QString(), 1, QByteArrayLiteral("00000000"), 5);
        log_P(QStringLiteral("Epson TM-T900FA - Resultado de cargar datos del cliente =") + QString::number(r));
        return r;
    }
    if (letra == QLatin1String("A")) {
        log_P(QStringLiteral("Epson TM-T900FA - cargo los datos de cliente de una factura A."));
        log_P(QStringLiteral("Epson TM-T900FA - Determino la condicion frente al iva del comprador, que puede ser: Responsable "
                             "Inscr. o Monotributista (desde el 2021)."));
        if (iva_comprador == QLatin1String("M")) {
            log_P(QStringLiteral("Epson TM-T900FA - Es un monotributista con factura A. En la factura aparecera como responsable "
                                 "inscripto por una limitacion de la impresora, con la leyenda que es monotributista."));
            const qint32 r = cargar(QStringLiteral("Receptor del comprobante Responsable Monotributo"), tipo, numero, 1);
            log_I(QStringLiteral("Establece una cola de factura con el texto de credito fiscal discriminado."));
            cola(b, {QStringLiteral("El credito fiscal discriminado en el pre"), QStringLiteral("sente comprobante, solo podra ser compu"),
                     QStringLiteral("tado a efectos del Regimen de Sosteni"), QStringLiteral("miento e Inclusion Fiscal."), QString(),
                     kCola1, kCola2});
            return r;
        }
        log_P(QStringLiteral("Epson TM-T900FA - Es un responsable inscripto."));
        return cargar(QString(), tipo, numero, 1);
    }
    // B and C: the buyer's own condition (the caller has refused one without a code).
    const qint32 iva = codigo_iva_epson(iva_comprador).value_or(5);
    if (letra == QLatin1String("B")) {
        log_P(QStringLiteral("Epson TM-T900FA - cargo los datos de cliente de una factura B."));
        return cargar(QString(), tipo, numero, iva);
    }
    log_P(QStringLiteral("Epson TM-T900FA - cargo los datos de cliente de una factura C."));
    log_P(QStringLiteral("Epson TM-T900FA - cargo los datos de cliente de una factura C."));
    return cargar(QString(), 3, numero, iva);
}

}  // namespace

bool IF_Open(const QString& letra, QString& razon_social, QString& domicilio, const QString& tipo_documento,
             QString& numero_documento, QString& condicion_IVA_comprador, QString& condicion_IVA_vendedor, bool nota_de_credito,
             bool) {
    General_Functions::icono_estado(kOcupada);
    Estado& e = estado();
    e.IF_numero_comprobante.clear();
    e.IF_letra_comprobante = letra;
    e.IF_nota_de_credito = nota_de_credito;
    const QString m = modelo();
    qint32 codigo = 0;
    qint32 tipo_factura = 0;
    bool rechazado = false;
    QString motivo;  // a refusal of ours, said in the message box

    const auto falla = capturar([&] {
        if (m == kModeloEpson) {
            if (!abrir_epson(letra, razon_social, domicilio, tipo_documento, numero_documento, condicion_IVA_comprador,
                             condicion_IVA_vendedor, nota_de_credito)) {
                log_P(QStringLiteral("Epson - la impresora no abrio el ticket (en funcion IF_Open)"));
                // A refusal the printer's status explains is said in its words, not as a fault of the connection.
                if (const QString porque = motivo_rechazo(control_epson()); !porque.isEmpty())
                    motivo = QStringLiteral("la impresora fiscal lo rechazó") + por_que_rechazo(porque) + QStringLiteral(". No se imprimió nada.");
                rechazado = true;
            }
        } else if (m == kModeloHasar) {
            abrir_hasar(letra, razon_social, domicilio, tipo_documento, numero_documento, condicion_IVA_comprador, condicion_IVA_vendedor,
                        nota_de_credito);
        } else if (m == kModeloFE) {
            Factura_Electronica::FE_open_CAE_request(letra, razon_social, domicilio, tipo_documento, numero_documento,
                                                     condicion_IVA_comprador, condicion_IVA_vendedor, nota_de_credito);
        } else if (m == kModeloTM900) {
            e.FE_importe_IVA = 0;
            e.IF_importes_por_tasa.clear();
            log_P(QStringLiteral("Epson TM-T900FA - Intento abrir el ticket (IF_Open)."));
            if (!nota_de_credito) tipo_factura = tipo_afip_TM900(letra, false);
            e.IF_tipo_comprobante = tipo_afip_TM900(letra, nota_de_credito);
            const qint32 tipo_doc = es_dni(tipo_documento) ? 1 : 3;
            log_I(QStringLiteral("se determino que el codigoTipoDocumento EPSON es: ") + QString::number(tipo_doc) + QLatin1Char('.'));
            if (e.IF_conectado != kSi)
                log_P(QStringLiteral("Epson TM-T900FA - Intento modificar el contenido de la cola del ticket sin abrir antes a "
                                     "conexion a la impresora."));
            log_I(QStringLiteral("Establece una cola de factura con el numero 147 de area de defensa al consumidor."));
            BibliotecaEpsonFiscal& b = biblioteca();
            // A voucher a sale that stopped halfway left open would refuse this one. That sale
            // was settled before this print as not issued: its voucher is cancelled, never closed,
            // and this press stops there and says why; the next one prints with the printer's
            // number read afresh.
            if (const QString abierto = comprobante_en_curso(b); !abierto.isEmpty()) {
                log_P(QStringLiteral("Epson TM-T900FA - Hay un comprobante abierto (") + abierto +
                      QStringLiteral(") que no se emitió: se cancela antes de abrir el ticket"));
                // Said cancelled only when the printer accepted the cancel. One that stopped
                // answering may still hold the voucher: nothing of this sale is sent over it.
                const bool cancelado = cancelar_comprobante(b);
                motivo = QStringLiteral("la impresora fiscal tenía abierto un comprobante (") + abierto +
                         (cancelado ? QStringLiteral(") de una venta que no se emitió, y se canceló. No se imprimió nada de esta venta: presione "
                                                     "de nuevo para imprimir su ticket.")
                                    : QStringLiteral(") de una venta que no se emitió, y no se pudo cancelar: puede seguir abierto. No se "
                                                     "imprimió nada de esta venta: revise la impresora (encendida, conectada, con papel) y "
                                                     "presione de nuevo."));
                e.IF_ticket_abierto = kNo;
                rechazado = true;
                return;
            }
            cola(b, {kCola1, kCola2});
            if (e.IF_conectado != kSi)
                log_P(QStringLiteral("Epson TM-T900FA - Intento abrir un ticket sin abrir antes a conexion a la impresora."));
            // A buyer whose condition the library cannot state is refused, with or without a
            // number (a number the box refused and emptied included): never printed as an
            // anonymous final consumer in its place.
            const bool con_comprador = !numero_documento.isEmpty() && numero_documento != QLatin1String("0");
            if (tipo_factura != 0 && (con_comprador || !condicion_IVA_comprador.isEmpty()) && letra != QLatin1String("A") &&
                !codigo_iva_epson(condicion_IVA_comprador)) {
                motivo = QStringLiteral("la biblioteca de Epson no tiene un código para la condición de IVA del comprador (") +
                         condicion_en_palabras(condicion_IVA_comprador) + QStringLiteral("). No se imprimió nada.");
                log_P(QStringLiteral("Epson TM-T900FA - No cargo los datos del cliente: ") + motivo);
                e.IF_ticket_abierto = kNo;
                rechazado = true;
                return;
            }
            if (tipo_factura != 0)
                codigo = cargar_cliente(b, letra, razon_social, domicilio, tipo_documento, numero_documento, condicion_IVA_comprador);
            if (codigo != 0) {
                log_P(QStringLiteral("Error al cargar los datos del cliente"));
                e.IF_ticket_abierto = kNo;
                rechazado = true;
                return;
            }
            log_P(QStringLiteral("Epson TM-T900FA - Se cargaron correctamente los datos del cliente."));
            log_P(QStringLiteral("Epson TM-T900FA - Abro el comprobante con tipo factura= ") + QString::number(tipo_factura) +
                  QStringLiteral("..."));
            codigo = b.AbrirComprobante(2);
            if (codigo == 0) {
                log_P(QStringLiteral("Epson TM-T900FA - Se abrio el ticket para agregar articulos"));
                e.IF_ticket_abierto = kSi;
            } else {
                log_P(QStringLiteral("Epson TM-T900FA - Error al abrir ticket (en funcion IF_OPEN)"));
                e.IF_ticket_abierto = kNo;
                rechazado = true;
            }
        }
    });

    if (falla || rechazado) {
        MarcoError marco;
        marco.codigo = QStringLiteral("OPE001");
        marco.mensaje = motivo.isEmpty() ? QStringLiteral("ERR OPE001: Se produjo un error de conexión. Intente nuevamente.")
                                         : QStringLiteral("ERR OPE001: No se puede abrir el ticket: ") + motivo;
        marco.codigo_biblioteca = codigo;
        marco.rechazo_propio = !motivo.isEmpty();
        marco.detalle << QStringLiteral("    Tipo factura a usar: ") + QString::number(tipo_factura)
                      << QStringLiteral("    Letra factura      : ") + letra
                      << QStringLiteral("    Nota de Credito    : ") + booleano(nota_de_credito)
                      << QStringLiteral("    CUIT               : ") + numero_documento
                      << QStringLiteral("    Nombre comprador   : ") + razon_social
                      << QStringLiteral("    Direccion 1        : ") + domicilio << QStringLiteral("    Direccion 2        : ");
        // A voucher left open (a refusal that could not cancel it) is cancelled, never closed:
        // closing it would print a ticket no sale stands for.
        marco.limpieza = [](BibliotecaEpsonFiscal& b, const QString&) {
            cancelar_comprobante(b);
            capturar([&] { b.Desconectar(); });
        };
        marco.reinicio = [] { estado().IF_ticket_abierto = kNo; };
        // A voucher the control holds open (an earlier sale's, or this one half opened) is
        // cancelled: this sale never prints into it, and the next press opens its own.
        cancelar_comprobante_control(m);
        return marco_error(marco, falla.value_or(Falla{}));
    }
    General_Functions::icono_estado(kLista);
    log_P(QStringLiteral("FACTURA - Inicializada"));
    return true;
}

}  // namespace Impresora_Fiscal
