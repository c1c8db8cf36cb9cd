// The three interfaces of the simulated printer: Epson's library, the Epson control and
// the Hasar control, each over the one printer.
#include <QRegularExpression>
#include <cmath>

#include "platform/error_dispositivo.h"
#include "platform/impresora_fiscal_simulada.h"
#include "platform/motivo_rechazo.h"

namespace {

// The three names tell the shared printer which interface a call came through: each llamar or
// consulta passes its own as the first argument of antes and anotar, and each llamar also of
// respuesta_perdida and fallo_tras_hacer.
const QString kBiblioteca = QStringLiteral("biblioteca");
const QString kEpson = QStringLiteral("epson");
const QString kHasar = QStringLiteral("hasar");
const QChar kMarcaVacio(127);

// The 8-bit texts of the library, as the journal and the tickets show them.
QString texto(const QByteArray& bytes) {
    // The text ends at the first zero byte, so leftovers behind it in a reused buffer are dropped;
    // without a zero the whole array counts.
    const qsizetype fin = bytes.indexOf('\0');
    return QString::fromLatin1(fin < 0 ? bytes : bytes.left(fin));
}

// text written into a caller's buffer of largo bytes, code 0 after it.
void llenar(QByteArray& buffer, qsizetype largo, const QByteArray& contenido) {
    // With no room even for the closing zero the buffer is left as it was.
    if (largo < 1) return;
    // The buffer grows when it is shorter than largo but is not cut when it is longer; bytes from
    // largo on keep their old values.
    if (buffer.size() < largo) buffer.resize(largo);
    // One byte is kept for the closing zero and longer text is cut: "111" with largo 3 leaves "11"
    // and a zero, while "83" with largo 5 leaves "83" and three zeros.
    const qsizetype n = std::min(contenido.size(), largo - 1);
    for (qsizetype i = 0; i < largo; ++i) buffer[i] = i < n ? contenido[i] : '\0';
}

// A decimal with a point, as the library takes amounts.
std::optional<double> decimal(const QByteArray& bytes) {
    // An exponent and a minus sign are accepted; a comma, a leading plus, spaces and an empty text
    // are not, and give nullopt.
    static const QRegularExpression patron(QStringLiteral("^-?\\d+(\\.\\d+)?([eE][-+]?\\d+)?$"));
    const QString t = texto(bytes);
    if (!patron.match(t).hasMatch()) return std::nullopt;
    return t.toDouble();
}

// A decimal with a point and at most `decimales` decimals, as a whole count of its last
// decimal place ("2.5" with 4 gives 25000).
std::optional<qint64> con_decimales(const QString& t, int decimales) {
    // At most 12 whole digits, so that with the 4 decimals used here the count has at most 16
    // digits and fits a qint64. No sign is accepted.
    static const QRegularExpression patron(QStringLiteral("^(\\d{1,12})(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = patron.match(t);
    if (!m.hasMatch()) return std::nullopt;
    QString fraccion = m.captured(2);
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    // Trailing zeros are gone by now, so only decimals that matter count: "2.50000" with 4 passes
    // as "5", while "2.12345" is refused rather than rounded.
    if (fraccion.size() > decimales) return std::nullopt;
    // The fraction is padded on the right to the full width and joined to the whole part: "2" and
    // "5" become "2" and "5000", read as 25000. A missing fraction becomes all zeros.
    return (m.captured(1) + fraccion.leftJustified(decimales, QLatin1Char('0'))).toLongLong();
}

// A double the Hasar control took, as a count of its last decimal place; nullopt when it
// has more decimals than that.
std::optional<qint64> doble_con_decimales(double valor, int decimales) {
    double escalado = valor;
    for (int i = 0; i < decimales; ++i) escalado *= 10;
    const double entero = std::round(escalado);
    // Decimal fractions are rarely exact in binary, so the scaled value may miss its whole number
    // by a small tolerance that grows with it. For 1.005 with 2 decimals the scaled value is about
    // 100.5, half a unit off, and is refused; 2.5 with 3 gives 2500. The test is written as
    // !(valor >= 0) so that NaN is refused along with negatives; valor < 0 would let it through.
    if (!(valor >= 0) || std::fabs(escalado - entero) > 1e-6 * std::max(1.0, std::fabs(entero))) return std::nullopt;
    return static_cast<qint64>(entero);
}

// Exactly ancho digits, zero-padded, with no sign or point. A field that passes can go straight to
// toLongLong: the widest one asked for here is 15 digits.
bool digitos(const QString& campo, int ancho) {
    static const QRegularExpression patron(QStringLiteral("^\\d+$"));
    return campo.size() == ancho && patron.match(campo).hasMatch();
}

// A field holding just the marker character counts as empty; any other text passes unchanged, even
// if the marker appears inside it.
QString sin_marca(const QString& campo) { return campo == QString(kMarcaVacio) ? QString() : campo; }

QString booleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }

// The library's voucher of an AFIP voucher code ("" for a code it does not issue).
QString clase_afip(const QString& codigo) {
    // These names must stay equal to the ones Biblioteca::AbrirComprobante builds, "Tique" or
    // "Tique Factura " and a letter: codigo_afip compares them with the type of the open voucher,
    // and ConsultarNumeroComprobanteUltimo looks up numbers by them.
    if (codigo == QLatin1String("81")) return QStringLiteral("Tique Factura A");
    if (codigo == QLatin1String("82")) return QStringLiteral("Tique Factura B");
    if (codigo == QLatin1String("83")) return QStringLiteral("Tique");
    if (codigo == QLatin1String("111")) return QStringLiteral("Tique Factura C");
    return QString();
}

// The AFIP voucher code of a voucher of the library's ("" for none it issues).
QString codigo_afip(const QString& clase) {
    // The reverse lookup tries each code through clase_afip, so the pairs are written once; a code
    // added there must be added to this list too. A type opened through the Epson or Hasar
    // control, such as "Factura A", matches none and gives "".
    for (const char* codigo : {"81", "82", "83", "111"})
        if (clase_afip(QLatin1String(codigo)) == clase) return QLatin1String(codigo);
    return QString();
}

}  // namespace

// --- Epson's library ---

class ImpresoraFiscalSimulada::Biblioteca : public BibliotecaEpsonFiscal {
public:
    explicit Biblioteca(ImpresoraFiscalSimulada& p) : p_(p) {}

    qint32 ConfigurarVelocidad(qint32 velocidad) override {
        return llamar(QStringLiteral("ConfigurarVelocidad"), {QString::number(velocidad)}, [&] {
            velocidad_ = velocidad;
            return 0;
        });
    }
    qint32 ConfigurarPuerto(const QByteArray& puerto) override {
        return llamar(QStringLiteral("ConfigurarPuerto"), {texto(puerto)}, [&] {
            // Any text is stored here, with result 0; it is checked when Conectar runs.
            puerto_ = texto(puerto);
            return 0;
        });
    }
    qint32 Conectar() override {
        return llamar(QStringLiteral("Conectar"), {}, [&] {
            // A serial port number, "0" for the USB port, or a device in the form "serial:/dev/ttyUSB0".
            static const QRegularExpression patron(QStringLiteral("^(\\d{1,2}|serial:/dev/\\S+)$"));
            // The pattern lets two digits through, so "00" has to be excluded by hand, while "0"
            // and "07" pass. With no port configured the text is empty and is refused as well.
            // This check comes before the one for an existing connection, so a bad port is
            // reported even when already connected.
            if (!patron.match(puerto_).hasMatch() || puerto_ == QLatin1String("00")) return kPuertoInvalido;
            if (conectada_) return kYaConectada;
            conectada_ = true;
            return 0;
        });
    }
    qint32 Desconectar() override {
        return llamar(QStringLiteral("Desconectar"), {}, [&] {
            // Disconnecting twice is no error. Just the flag changes: an open voucher, a loaded
            // buyer and the closing lines all survive until the next Conectar.
            conectada_ = false;
            return 0;
        });
    }
    qint32 ConsultarDescripcionDeError(qint32 codigo, QByteArray& buffer, qint32 largo) override {
        // No connection is required, so a caller can ask for the meaning of the code a failed
        // Conectar returned.
        return llamar(QStringLiteral("ConsultarDescripcionDeError"), {QString::number(codigo), QString::number(largo)}, [&] {
            llenar(buffer, largo, descripcion_error(codigo).toLatin1());
            return 0;
        });
    }
    qint32 ConsultarVersionDll(QByteArray& buffer, qint32 largo, qint32& mayor, qint32& menor) override {
        return llamar(QStringLiteral("ConsultarVersionDll"), {QString::number(largo)}, [&] {
            llenar(buffer, largo, QByteArrayLiteral("Impresora fiscal simulada 1.0"));
            mayor = 1;
            menor = 0;
            return 0;
        });
    }
    qint32 EstablecerCola(qint32 linea, const QByteArray& t) override {
        return llamar(QStringLiteral("EstablecerCola"), {QString::number(linea), texto(t)}, [&] {
            if (!conectada_) return kNoConectada;
            // Lines are numbered from 1 to 7 and stored from 0 to 6. They stay set after a voucher
            // is closed or cancelled, so the next one gets them again; a line is emptied by
            // setting an empty text.
            if (linea < 1 || linea > 7) return kCampoInvalido;
            cola_[linea - 1] = texto(t);
            return 0;
        });
    }
    qint32 CargarDatosCliente(const QByteArray& nombre, const QByteArray& nombre2, const QByteArray& domicilio,
                              const QByteArray& domicilio2, const QByteArray& leyenda, qint32 tipo_documento,
                              const QByteArray& numero_documento, qint32 condicion_iva) override {
        // The texts are decoded once, and the body reads them back by position: 0 the name, 2 the
        // address, 4 the legend, 6 the document number. Reordering this list means changing those
        // indexes too.
        const QStringList args = {texto(nombre),   texto(nombre2),  texto(domicilio), texto(domicilio2), texto(leyenda),
                                  QString::number(tipo_documento), texto(numero_documento), QString::number(condicion_iva)};
        return llamar(QStringLiteral("CargarDatosCliente"), args, [&] {
            static const QRegularExpression numero(QStringLiteral("^\\d{1,11}$"));
            if (!conectada_) return kNoConectada;
            // The buyer is taken up when a voucher opens, so it has to be loaded before; one
            // loaded later would end up on the following voucher.
            if (p_.abierto_) return kComprobanteAbierto;
            // The library's codes of VAT responsibility: 1 and 3 to 11 (there is no 2).
            if (!numero.match(args[6]).hasMatch() || tipo_documento < 0 || condicion_iva < 1 || condicion_iva == 2 || condicion_iva > 11)
                return kCampoInvalido;
            // The library's document types: 1 a DNI, 3 a CUIT.
            const QString documento = tipo_documento == 3   ? QStringLiteral("CUIT")
                                      : tipo_documento == 1 ? QStringLiteral("DNI")
                                                            : QStringLiteral("Documento");
            QStringList comprador = {args[0], args[2], documento + QStringLiteral(": ") + args[6]};
            if (!args[4].isEmpty()) comprador << args[4];
            // The new data replaces a buyer loaded earlier as a whole. It is stored after all the
            // checks, so a refused call leaves the earlier buyer in place.
            cliente_ = comprador;
            // Condition 1 alone leads to letter A in AbrirComprobante; each of the others accepted
            // here leads to B, unless the issuer's own condition makes it C.
            inscripto_ = condicion_iva == 1;
            return 0;
        });
    }
    qint32 AbrirComprobante(qint32 tipo) override {
        return llamar(QStringLiteral("AbrirComprobante"), {QString::number(tipo)}, [&] {
            if (!conectada_) return kNoConectada;
            // The type does not choose the voucher: 2 is the one value taken, and whether a buyer
            // was loaded decides between a plain Tique and a Tique Factura.
            if (tipo != 2) return kCampoInvalido;
            if (p_.abierto_) return kComprobanteAbierto;
            QString clase = QStringLiteral("Tique");
            if (cliente_) {
                // The callback may be unset, hence the test before the call. It is asked at each
                // opening with a buyer, so a change in the issuer's condition applies from the
                // next voucher on.
                const bool monotributo = p_.emisor_monotributo && p_.emisor_monotributo();
                // The issuer's condition wins over the buyer's: a monotributo issuer asks for C
                // even when the buyer has condition 1. Otherwise condition 1 asks for A and, say,
                // 5 asks for B. The letter that letra_de returns is the one used.
                clase = QStringLiteral("Tique Factura ") +
                        p_.letra_de(monotributo ? QStringLiteral("C") : inscripto_ ? QStringLiteral("A") : QStringLiteral("B"));
            }
            p_.abrir(clase, false, cliente_.value_or(QStringList()));
            // The buyer serves one voucher. Left in place, it would turn the next sale without
            // buyer data into a Tique Factura to the same person.
            cliente_.reset();
            return 0;
        });
    }
    qint32 ImprimirItem(qint32 id_modificador, const QByteArray& descripcion, const QByteArray& cantidad, const QByteArray& precio,
                        qint32 tasa_iva, qint32 impuestos_extra, const QByteArray& valor7, qint32 valor8,
                        const QByteArray& codigo_interno, const QByteArray& valor10, qint32 unidad_medida) override {
        const QStringList args = {QString::number(id_modificador), texto(descripcion), texto(cantidad),  texto(precio),
                                  QString::number(tasa_iva),       QString::number(impuestos_extra), texto(valor7),
                                  QString::number(valor8),         texto(codigo_interno), texto(valor10),
                                  QString::number(unidad_medida)};
        return llamar(QStringLiteral("ImprimirItem"), args, [&] {
            if (!conectada_) return kNoConectada;
            if (!p_.abierto_) return kSinComprobante;
            // Quantities and prices without VAT with up to four decimals.
            const auto q = con_decimales(args[2], 4);
            const auto neto = con_decimales(args[3], 4);
            // The rate comes as a code, 5 or 4, not as a percentage; any other code is refused
            // before the voucher is touched.
            if (!q || !neto || (tasa_iva != 4 && tasa_iva != 5)) return kCampoInvalido;
            // Rates are counted in hundredths of a percent: 2100 is 21 % and 1050 is 10.5 %.
            const qint64 tasa = tasa_iva == 5 ? 2100 : 1050;
            // The item keeps the quantity and price texts as received and the rate as a
            // percentage, while the amount is worked out from whole counts to avoid rounding in
            // doubles: quantity "2" at "100" passes 20000 and 1000000, each with 4 decimals, and
            // the rate so that VAT is added.
            p_.abierto_->items.append({args[1], args[2], args[3], static_cast<double>(tasa) / 100, importe_item(*q, 4, *neto, 4, tasa)});
            return 0;
        });
    }
    qint32 CargarPago(qint32 id_modificador, qint32 codigo_pago, qint32 cuotas, const QByteArray& monto, const QByteArray& texto1,
                      const QByteArray& texto2, const QByteArray& texto3, const QByteArray& texto4) override {
        const QStringList args = {QString::number(id_modificador), QString::number(codigo_pago), QString::number(cuotas), texto(monto),
                                  texto(texto1), texto(texto2), texto(texto3), texto(texto4)};
        return llamar(QStringLiteral("CargarPago"), args, [&] {
            if (!conectada_) return kNoConectada;
            if (!p_.abierto_) return kSinComprobante;
            const auto importe = decimal(monto);
            // Code 20 is a credit card and 21 a debit card; these are the two kinds of payment
            // accepted.
            if (!importe || (codigo_pago != 20 && codigo_pago != 21)) return kCampoInvalido;
            // The payment is stored as a line of text, its amount rounded to whole cents: "150.5"
            // becomes 15050 before formatting. It is not compared with the total of the items
            // here.
            p_.abierto_->pagos << (codigo_pago == 20 ? QStringLiteral("Tarjeta de crédito ") : QStringLiteral("Tarjeta de débito ")) +
                                      texto_importe(std::llround(*importe * 100));
            return 0;
        });
    }
    qint32 ConsultarTipoComprobanteActual(QByteArray& buffer, qint32 largo) override {
        return llamar(QStringLiteral("ConsultarTipoComprobanteActual"), {QString::number(largo)}, [&] {
            if (!conectada_) return kNoConectada;
            if (!p_.abierto_) return kSinComprobante;
            // As the library reports it: the voucher's AFIP code.
            llenar(buffer, largo, codigo_afip(p_.abierto_->tipo).toLatin1());
            return 0;
        });
    }
    // As the library documents it: the last voucher of the type CLOSED (0 before the first),
    // never the one in progress. The type is an AFIP voucher code.
    qint32 ConsultarNumeroComprobanteUltimo(const QByteArray& tipo, QByteArray& buffer, qint32 largo) override {
        const QString codigo = texto(tipo);  // read before the buffer, which may be the same, is written
        return llamar(QStringLiteral("ConsultarNumeroComprobanteUltimo"), {codigo, QString::number(largo)}, [&] {
            if (!conectada_) return kNoConectada;
            const QString clase = clase_afip(codigo);
            // An unknown code is refused before the buffer is written, so the caller's bytes stay
            // as they were.
            if (clase.isEmpty()) return kCampoInvalido;
            llenar(buffer, largo, QByteArray::number(p_.numero_informado(clase)));
            return 0;
        });
    }
    qint32 CerrarComprobante() override {
        return llamar(QStringLiteral("CerrarComprobante"), {}, [&] {
            if (!conectada_) return kNoConectada;
            if (!p_.abierto_) return kSinComprobante;
            // All seven closing lines are passed, the empty ones included, so each keeps its
            // position. When cerrar fails, the caller gets the printer's code for a failed write.
            return p_.cerrar(QStringList(std::begin(cola_), std::end(cola_))) ? 0 : p_.fallo_escritura_;
        });
    }
    // Ends the voucher in progress, if any, without issuing it: no number, no total.
    qint32 Cancelar() override {
        return llamar(QStringLiteral("Cancelar"), {}, [&] {
            if (!conectada_) return kNoConectada;
            p_.abierto_.reset();
            // The buyer of an open voucher was already used by AbrirComprobante. This clears one
            // loaded for a voucher that was never opened, which would otherwise appear on the next
            // one. The closing lines are kept.
            cliente_.reset();
            return 0;
        });
    }
    qint32 ImprimirCierreZ() override { return informe(QStringLiteral("ImprimirCierreZ"), true); }
    qint32 ImprimirCierreX() override { return informe(QStringLiteral("ImprimirCierreX"), false); }
    qint32 DescargarPeriodoPendiente(const QByteArray& carpeta) override {
        return llamar(QStringLiteral("DescargarPeriodoPendiente"), {texto(carpeta)}, [&] {
            // Unlike the Z and X reports, this is allowed while a voucher is open; it needs just
            // the connection.
            if (!conectada_) return kNoConectada;
            return p_.periodo_pendiente(texto(carpeta)) ? 0 : p_.fallo_escritura_;
        });
    }

private:
    template <class Cuerpo>
    qint32 llamar(const QString& funcion, const QStringList& argumentos, Cuerpo cuerpo) {
        // Runs every call in a fixed order. A code from antes replaces the call: the body does not
        // run and nothing changes here, even if the code is 0. Otherwise the body runs first and
        // the reply is decided afterwards.
        if (const auto codigo = p_.antes(kBiblioteca, funcion, argumentos)) return *codigo;
        const qint32 resultado = cuerpo();
        // The body has already taken effect here. After a lost reply or a later failure the caller
        // gets an error although, for example, the voucher may be closed, so an error code does
        // not prove that nothing happened. A call that gets past both checks is journalled below
        // with its result, refusals by the body included.
        if (p_.respuesta_perdida(kBiblioteca, funcion, argumentos)) return kSinRespuesta;
        if (const auto codigo = p_.fallo_tras_hacer(kBiblioteca, funcion, argumentos)) return *codigo;
        p_.anotar(kBiblioteca, funcion, argumentos, QString::number(resultado));
        return resultado;
    }
    qint32 informe(const QString& funcion, bool cierre_z) {
        return llamar(funcion, {}, [&] {
            if (!conectada_) return kNoConectada;
            // Neither report is made while a voucher is open; it has to be closed or cancelled
            // first.
            if (p_.abierto_) return kComprobanteAbierto;
            return p_.informe(cierre_z) ? 0 : p_.fallo_escritura_;
        });
    }

    // The printer creates and owns this object, so the reference stays valid for as long as the
    // object lives. The open voucher is kept in the printer and shared by the three interfaces:
    // one opened through any of them is open for the others too.
    ImpresoraFiscalSimulada& p_;
    // The connection belongs to the library alone; the two controls work without one.
    bool conectada_ = false;
    QString puerto_;
    qint32 velocidad_ = 0;
    QString cola_[7];
    // No value means no buyer data was loaded, which leads to a plain Tique; a present value,
    // whatever its fields hold, leads to a Tique Factura.
    std::optional<QStringList> cliente_;
    bool inscripto_ = false;
};

// --- The Epson control ---

class ImpresoraFiscalSimulada::Epson : public ControlEpson, public MotivoRechazo {
public:
    explicit Epson(ImpresoraFiscalSimulada& p) : p_(p) {}

    void Puerto(qint16 puerto) override {
        // The empty body means the setting changes nothing in the printer; the call can still be
        // refused, and is otherwise journalled.
        consulta(QStringLiteral("Puerto"), {QString::number(puerto)}, [] {});
    }
    void Velocidad(const QString& velocidad) override {
        consulta(QStringLiteral("Velocidad"), {velocidad}, [] {});
    }
    bool Estado() override {
        return llamar(QStringLiteral("Estado"), {}, [&] { return true; });
    }
    bool AbrirComprobante(const QStringList& c) override {
        return llamar(QStringLiteral("AbrirComprobante"), c, [&] {
            static const QStringList letras = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
            // The count of fields is tested first, which makes the indexes used below valid. A
            // malformed request is reported as such even when another voucher is open.
            if (c.size() != 19 || (c[0] != QLatin1String("T") && c[0] != QLatin1String("M")) || !letras.contains(c[2]))
                return rechazo(kCampoInvalido);
            if (p_.abierto_) return rechazo(kComprobanteAbierto);
            const bool credito = c[0] == QLatin1String("M");
            const QString tipo = (credito ? QStringLiteral("Nota de Crédito ") : QStringLiteral("Factura ")) + p_.letra_de(c[2]);
            // The name and the two address fields may carry the empty marker and are cleaned; the
            // document type and number are joined as they come, "CUIT" and "123" giving "CUIT:
            // 123".
            const QStringList comprador = {sin_marca(c[8]), c[10] + QStringLiteral(": ") + c[11], sin_marca(c[13]), sin_marca(c[14])};
            return p_.abrir(tipo, credito, comprador);
        });
    }
    bool ImprimirItem(const QStringList& c) override {
        return llamar(QStringLiteral("ImprimirItem"), c, [&] {
            // The fields come zero-padded to fixed widths. The fields at 5, 6, 10 and 11 are
            // checked for their form and go no further than the journal.
            if (c.size() != 12 || !digitos(c[1], 8) || !digitos(c[2], 9) || !digitos(c[3], 4) || !digitos(c[5], 5) ||
                !digitos(c[6], 8) || !digitos(c[10], 4) || !digitos(c[11], 15))
                return rechazo(kCampoInvalido);
            if (!p_.abierto_) return rechazo(kSinComprobante);
            // Quantity with three implied decimals, price with two; a letter A voucher takes
            // prices without VAT and adds it.
            const qint64 tasa = c[3].toLongLong();
            // The space before the letter matters: it makes the last word of the type the letter
            // A. The type is that of the shared open voucher, so a "Tique Factura A" opened
            // through the library counts too.
            const bool neto = p_.abierto_->tipo.endsWith(QLatin1String(" A"));
            const qint64 q = c[1].toLongLong(), precio = c[2].toLongLong();
            // "00002500" is a quantity of 2.5, "000012345" a price of 123.45 and "2100" a rate of
            // 21 %. For letters other than A the amount is worked out with rate 0, because the
            // price already includes VAT, but the item still records the real rate.
            p_.abierto_->items.append({c[0], QString::number(static_cast<double>(q) / 1000), texto_importe(precio),
                                       static_cast<double>(tasa) / 100, importe_item(q, 3, precio, 2, neto ? tasa : 0)});
            return true;
        });
    }
    bool CerrarComprobante(const QString& tipo, const QString& texto, const QString& pie) override {
        return llamar(QStringLiteral("CerrarComprobante"), {tipo, texto, pie}, [&] {
            if (!p_.abierto_) return rechazo(kSinComprobante);
            // Just the footer reaches the voucher, as a single closing line, empty when it is the
            // marker; tipo and texto are journalled only.
            return p_.cerrar({sin_marca(pie)});
        });
    }
    bool CierreFiscal(const QStringList& argumentos) override {
        return llamar(QStringLiteral("CierreFiscal"), argumentos, [&] {
            // The arguments must match exactly: "Z" alone, or "X" followed by "P". Anything else
            // answers false without a reason in motivo_.
            if (argumentos == QStringList{QStringLiteral("Z")}) return p_.informe(true);
            if (argumentos == QStringList{QStringLiteral("X"), QStringLiteral("P")}) return p_.informe(false);
            return false;
        });
    }
    QString UltimoComprobante(const QString& letra, bool nota_de_credito) override {
        QString numero;
        // consulta returns nothing, so the number comes out through the captured variable; a
        // refusal throws before the return is reached.
        consulta(QStringLiteral("UltimoComprobante"), {letra, booleano(nota_de_credito)},
                 [&] { numero = p_.ultimo_de_letra(letra, nota_de_credito); });
        return numero;
    }
    // Ends the voucher in progress, if any, without issuing it: no number, no total.
    bool Cancelar() override {
        return llamar(QStringLiteral("Cancelar"), {}, [&] {
            p_.abierto_.reset();
            return true;
        });
    }

    // The reason belongs to the latest command: llamar clears it at the start, so it must be read
    // before the next one. Calls through consulta neither clear nor set it.
    QString motivo_rechazo() const override { return motivo_; }

private:
    // A refusal, its reason kept for the status the control reports.
    bool rechazo(qint32 codigo) {
        motivo_ = descripcion_error(codigo);
        return false;
    }
    template <class Cuerpo>
    bool llamar(const QString& funcion, const QStringList& argumentos, Cuerpo cuerpo) {
        motivo_.clear();
        // A code of 0 from antes answers true without running the body; any other is a refusal
        // with its reason.
        if (const auto codigo = p_.antes(kEpson, funcion, argumentos)) return *codigo == 0 || rechazo(*codigo);
        const bool resultado = cuerpo();
        // The body has already run, so false would wrongly read as a refusal that changed nothing.
        // The lost reply is raised as an error instead.
        if (p_.respuesta_perdida(kEpson, funcion, argumentos))
            throw ErrorDispositivo(kSinRespuesta, descripcion_error(kSinRespuesta), QStringLiteral("EPSON_Impresora_Fiscal.PrinterFiscal"));
        if (const auto codigo = p_.fallo_tras_hacer(kEpson, funcion, argumentos)) return rechazo(*codigo);
        p_.anotar(kEpson, funcion, argumentos, booleano(resultado));
        return resultado;
    }
    // A property or a query has no false to answer: one the printer refused raises the
    // control's error. A refused query is no answer, never an empty one.
    template <class Cuerpo>
    void consulta(const QString& funcion, const QStringList& argumentos, Cuerpo cuerpo) {
        if (const auto codigo = p_.antes(kEpson, funcion, argumentos)) {
            if (*codigo != 0)
                throw ErrorDispositivo(*codigo, descripcion_error(*codigo), QStringLiteral("EPSON_Impresora_Fiscal.PrinterFiscal"));
            // Here a code of 0 still runs the body, unlike in llamar, because a query has to
            // produce its value; the journal entry below is skipped.
            cuerpo();
            return;
        }
        cuerpo();
        p_.anotar(kEpson, funcion, argumentos, booleano(true));
    }

    ImpresoraFiscalSimulada& p_;
    QString motivo_;
};

// --- The Hasar control ---

// As the maker's control does, a command the printer answers with an error in its status
// raises the error to the caller (the printer refused it and changed nothing); the voucher
// it was working on stays open until it is closed or cancelled.
class ImpresoraFiscalSimulada::Hasar : public ControlHasar {
public:
    explicit Hasar(ImpresoraFiscalSimulada& p) : p_(p) {}

    // The model code the simulated printer reports.
    static constexpr qint32 kModelo = 9;

    // The bodies given to comando return a status, 0 for done. This one and the next few change
    // nothing in the printer: they can be refused, and are otherwise journalled.
    void Puerto(qint32 puerto) override { comando(QStringLiteral("Puerto"), {QString::number(puerto)}, [] { return 0; }); }
    void Velocidad(qint32 velocidad) override {
        comando(QStringLiteral("Velocidad"), {QString::number(velocidad)}, [] { return 0; });
    }
    void Propiedad26(bool valor) override { comando(QStringLiteral("Propiedad26"), {booleano(valor)}, [] { return 0; }); }
    void Miembro85() override { comando(QStringLiteral("Miembro85"), {}, [] { return 0; }); }
    void Miembro28() override { comando(QStringLiteral("Miembro28"), {}, [] { return 0; }); }
    void Miembro119() override { comando(QStringLiteral("Miembro119"), {}, [] { return 0; }); }
    void Miembro36() override { comando(QStringLiteral("Miembro36"), {}, [] { return 0; }); }
    // Called through llamar because the value is the answer: comando would take a model code other
    // than 0 for an error and raise it.
    qint32 Modelo() override { return llamar(QStringLiteral("Modelo"), {}, [] { return kModelo; }); }
    qint32 Estado() override { return llamar(QStringLiteral("Estado"), {}, [] { return 1; }); }
    void DatosComprador(const QString& nombre, const QString& numero_documento, qint32 tipo_documento, qint32 responsabilidad_iva,
                        const QString& domicilio) override {
        const QStringList args = {nombre, numero_documento, QString::number(tipo_documento), QString::number(responsabilidad_iva),
                                  domicilio};
        comando(QStringLiteral("DatosComprador"), args, [&] {
            // The buyer must come before the voucher is opened, since AbrirComprobante is what
            // puts it on the voucher.
            if (p_.abierto_) return kComprobanteAbierto;
            // The control's document types: 67 ("C") a CUIT, 50 ("2") a DNI.
            const QString documento = tipo_documento == 67   ? QStringLiteral("CUIT")
                                      : tipo_documento == 50 ? QStringLiteral("DNI")
                                                             : QStringLiteral("Documento");
            comprador_ = QStringList{nombre, documento + QStringLiteral(": ") + numero_documento, domicilio};
            return 0;
        });
    }
    void AbrirComprobante(qint32 tipo) override {
        comando(QStringLiteral("AbrirComprobante"), {QString::number(tipo)}, [&] {
            // 48 and 49 open invoices, 82 and 83 credit notes.
            if (tipo != 48 && tipo != 49 && tipo != 82 && tipo != 83) return kCampoInvalido;
            const bool credito = tipo == 82 || tipo == 83;
            const bool monotributo = p_.emisor_monotributo && p_.emisor_monotributo();
            // 48 and 82 ask for A whatever the issuer's condition; 49 and 83 ask for C when the
            // issuer is monotributo and for B otherwise. In the library, by contrast, that
            // condition comes before the buyer's.
            const QString letra =
                p_.letra_de((tipo == 48 || tipo == 82) ? QStringLiteral("A") : monotributo ? QStringLiteral("C") : QStringLiteral("B"));
            const QString clase = (credito ? QStringLiteral("Nota de Crédito ") : QStringLiteral("Factura ")) + letra;
            // The buyer is cleared after a successful opening, so a refused one keeps it for the
            // next try.
            if (!p_.abrir(clase, credito, comprador_)) return kComprobanteAbierto;
            comprador_.clear();
            return 0;
        });
    }
    void Identificacion(const QString& t) override {
        comando(QStringLiteral("Identificacion"), {t}, [&] {
            if (!p_.abierto_) return kSinComprobante;
            // Each call replaces the whole heading, one entry per line of the text, and needs a
            // voucher already open.
            p_.abierto_->encabezado = t.split(QStringLiteral("\r\n"));
            return 0;
        });
    }
    void ImprimirItem(const QString& descripcion, double cantidad, double precio, double tasa_iva, double extra) override {
        // Fifteen significant digits show 0.1 as "0.1" without binary noise. The quantity text
        // made here is also the one stored in the item.
        const QStringList args = {descripcion, QString::number(cantidad, 'g', 15), QString::number(precio, 'g', 15),
                                  QString::number(tasa_iva, 'g', 15), QString::number(extra, 'g', 15)};
        comando(QStringLiteral("ImprimirItem"), args, [&] {
            if (!p_.abierto_) return kSinComprobante;
            // Quantities with up to three decimals, prices (VAT included) with up to two.
            const auto q = doble_con_decimales(cantidad, 3);
            const auto centavos = doble_con_decimales(precio, 2);
            if (!q || !centavos) return kCampoInvalido;
            // Prices already include VAT, so the amount is worked out with rate 0 while the item
            // records tasa_iva. A quantity of 2.5 at 10.00 passes 2500 with 3 decimals and 1000
            // with 2.
            p_.abierto_->items.append({descripcion, args[1], texto_importe(*centavos), tasa_iva, importe_item(*q, 3, *centavos, 2, 0)});
            return 0;
        });
    }
    // A close the printer could not make leaves the voucher open: nothing is printed.
    void CerrarComprobante() override {
        comando(QStringLiteral("CerrarComprobante"), {}, [&] {
            if (!p_.abierto_) return kSinComprobante;
            return p_.cerrar({}) ? 0 : p_.fallo_escritura_;
        });
    }
    void CierreZ() override { informe(QStringLiteral("CierreZ"), true); }
    void CierreX() override { informe(QStringLiteral("CierreX"), false); }
    QString UltimoComprobante(const QString& letra, bool nota_de_credito) override {
        QString numero;
        llamar(QStringLiteral("UltimoComprobante"), {letra, booleano(nota_de_credito)}, [&] {
            numero = p_.ultimo_de_letra(letra, nota_de_credito);
            return 0;
        });
        return numero;
    }
    bool ComprobanteAbierto() override {
        // llamar carries whole numbers, so the answer travels as 1 or 0. It also reports a voucher
        // opened through another interface.
        return llamar(QStringLiteral("ComprobanteAbierto"), {}, [&] { return p_.abierto_ ? 1 : 0; }) != 0;
    }
    // Ends whatever voucher is open without issuing it: no number, no total; nothing open
    // is no error.
    void Cancelar() override {
        comando(QStringLiteral("Cancelar"), {}, [&] {
            p_.abierto_.reset();
            // Also drops a buyer given for a voucher that was never opened, which would otherwise
            // go on the next one.
            comprador_.clear();
            return 0;
        });
    }

private:
    // A query: its value, journalled. One the printer refused raises its error, as a command
    // does: a refused query is no answer, never an empty or a zero one.
    template <class Cuerpo>
    qint32 llamar(const QString& funcion, const QStringList& argumentos, Cuerpo cuerpo) {
        if (const auto codigo = p_.antes(kHasar, funcion, argumentos)) {
            // A code other than 0 is raised without running the body; 0 ends the call with the
            // value 0, also without running it.
            if (*codigo != 0) throw ErrorDispositivo(*codigo, descripcion_error(*codigo), QStringLiteral("FiscalPrinterLibCtl.HASAR"));
            return 0;
        }
        const qint32 resultado = cuerpo();
        // From here on the body has taken effect, so either of the two errors below can reach the
        // caller after the printer has changed; the caller has to query the state instead of
        // assuming a refusal.
        if (p_.respuesta_perdida(kHasar, funcion, argumentos))
            throw ErrorDispositivo(kSinRespuesta, descripcion_error(kSinRespuesta), QStringLiteral("FiscalPrinterLibCtl.HASAR"));
        if (const auto codigo = p_.fallo_tras_hacer(kHasar, funcion, argumentos))
            throw ErrorDispositivo(*codigo, descripcion_error(*codigo), QStringLiteral("FiscalPrinterLibCtl.HASAR"));
        p_.anotar(kHasar, funcion, argumentos, QString::number(resultado));
        return resultado;
    }
    // A command: journalled, and raised when the printer refused it.
    template <class Cuerpo>
    void comando(const QString& funcion, const QStringList& argumentos, Cuerpo cuerpo) {
        // Two kinds of refusal meet here: one decided by the printer's hooks is thrown inside
        // llamar, and one returned by the body is journalled with its code first and raised on the
        // next line.
        const qint32 codigo = llamar(funcion, argumentos, cuerpo);
        if (codigo != 0) throw ErrorDispositivo(codigo, descripcion_error(codigo), QStringLiteral("FiscalPrinterLibCtl.HASAR"));
    }
    void informe(const QString& funcion, bool cierre_z) {
        // An open voucher is reported first and blocks both reports; after that the result is 0 or
        // the code for a failed write.
        comando(funcion, {}, [&] { return p_.abierto_ ? kComprobanteAbierto : p_.informe(cierre_z) ? 0 : p_.fallo_escritura_; });
    }

    ImpresoraFiscalSimulada& p_;
    // Empty when no buyer was given. Unlike in the library, this does not affect the kind of
    // voucher, which comes from the type code and the issuer's condition.
    QStringList comprador_;
};

// The folder is given as a function, so it can be looked up when needed rather than fixed now. The
// interfaces receive a printer still under construction: their constructors may store the
// reference but must not use it yet.
ImpresoraFiscalSimulada::ImpresoraFiscalSimulada(std::function<QString()> carpeta)
    : carpeta_(std::move(carpeta)),
      biblioteca_(std::make_unique<Biblioteca>(*this)),
      epson_(std::make_unique<Epson>(*this)),
      hasar_(std::make_unique<Hasar>(*this)) {}

// The lambda holds its own copy of the path, so the caller's string need not outlive this call.
ImpresoraFiscalSimulada::ImpresoraFiscalSimulada(const QString& carpeta)
    : ImpresoraFiscalSimulada(std::function<QString()>([carpeta] { return carpeta; })) {}

// Defined here because deleting the three interfaces needs their full definitions, which exist in
// this file alone; a destructor generated in the header would not compile.
ImpresoraFiscalSimulada::~ImpresoraFiscalSimulada() = default;

// The same object is returned each time, so connection, buyer and closing lines carry over between
// callers. The reference is valid while the printer lives.
BibliotecaEpsonFiscal& ImpresoraFiscalSimulada::biblioteca() { return *biblioteca_; }
ControlEpson& ImpresoraFiscalSimulada::control_epson() { return *epson_; }
ControlHasar& ImpresoraFiscalSimulada::control_hasar() { return *hasar_; }
