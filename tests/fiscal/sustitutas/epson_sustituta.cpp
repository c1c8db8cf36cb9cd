// A stand-in for Epson's fiscal library, built by the tests as "libEpsonFiscalInterface.so"
// and loaded by the program's own binding by name. It exports the eighteen C functions with
// the types of Epson's header (every result, number and length an `int`) and answers each as
// Epson documents the call, with a printer of its own, written apart from the program's
// simulated printer so that it does not share the program's reading of the library:
// - a voucher is loaded (CargarDatosCliente), opened (AbrirComprobante), given items and
//   payments, and closed (CerrarComprobante), which prints it and numbers it;
// - the printer chooses the letter of a "Tique Factura": C for a shop under the monotributo,
//   else A for a buyer registered for VAT (condition 1), else B; without a buyer the voucher
//   is a plain "Tique";
// - the type of the voucher in progress (ConsultarTipoComprobanteActual) is its AFIP code as
//   text ("81"), the form ConsultarNumeroComprobanteUltimo takes;
// - each AFIP voucher type has its own numbers (81 Tique Factura A, 82 B, 111 C, 83 Tique);
//   "último" (ConsultarNumeroComprobanteUltimo) is the last voucher CLOSED of the type asked,
//   0 before the first, never the one in progress;
// - an input buffer is read before any answer is written into it;
// - Cancelar ends the voucher in progress, if any, without printing it;
// - the Z closing adds up the vouchers since the last one and starts a new day; the numbers
//   go on.
// Each working folder ($BRISOLVEK_HOME) has a printer of its own, kept in memory for as long
// as the library is loaded: a program started again in the same process finds it as it was.
// It keeps a journal of every call with the bytes it received. Linked once more without
// ImprimirCierreX among its exports (sin_cierre_x.map) for the library that lacks a function.
//
// For the tests only, it also exports SustitutaDiario (the journal: one line per call,
// "Funcion|argument|...=result", each byte outside printable ASCII as \xNN),
// SustitutaBorrarDiario, SustitutaRechazar (a function answers a code from now on),
// SustitutaQuitarRechazos, SustitutaPapel (what the printer printed: each voucher and report,
// its title on the first line, "\f" between them), SustitutaEmitidos (the vouchers issued, as
// "82:1,81:1"), SustitutaCierresZ (each Z closing's total in cents, "24200,0"),
// SustitutaMonotributo (the shop's condition the printer was set up with), SustitutaCallarDesde
// (the printer goes silent from a given call on, as one switched off between two calls).
// Epson's documentation does not say whether Cancelar moves "último":
// SustitutaCancelarNumera(1) makes a cancelled voucher take its number from now on (it is
// closed as a cancelled voucher, with no sale behind it), SustitutaCancelados lists those
// numbers since ("82:3,82:5"); by default Cancelar leaves "último" as it was.
// SustitutaTipoPropio gives every Tique Factura one AFIP type whatever the buyer (a printer
// registered otherwise than the shop says); SustitutaNumerosAtrasados makes the next queries
// of "último" answer the number from before the last close (a status that lags behind).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <optional>

#define SUSTITUTA_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

// The stand-in's refusal codes: the port's range (0x010000xx) for a printer not connected, the
// printer's (0x050000xx) for a command it refuses.
constexpr int kNoConectada = 0x01000004;
constexpr int kCampoInvalido = 0x05000003;
constexpr int kEstadoInvalido = 0x05000010;
// The port's timeout: the printer did not answer.
constexpr int kSinRespuesta = 0x0100000B;

struct Item {
    QByteArray descripcion, cantidad, precio;
    qint64 centavos = 0;  // quantity × net price × (1 + rate), half away from zero
};

struct EnCurso {
    int tipo = 83;  // AFIP code
    QByteArray comprador;
    QList<Item> items;
    QList<QByteArray> pagos;
};

struct Impresora {
    bool conectada = false;
    bool monotributo = false;
    std::optional<QByteArray> cliente;  // loaded for the next voucher
    int condicion = 0;
    std::optional<EnCurso> abierto;
    QByteArray cola[7];
    QMap<int, int> ultimos;  // by AFIP code
    QMap<int, int> antesDelCierre;  // `ultimos` before the last close
    int tipoPropio = 0;      // the type of every Tique Factura, 0: as the buyer says
    int atrasadas = 0;       // queries of "último" still to answer from before the last close
    qint64 dia = 0;          // cents since the last Z
    int comprobantesDia = 0;
    int cierresZ = 0, informesX = 0, zDescargados = 0;
    QList<QByteArray> papel, emitidos, cancelados, totalesZ;
};

// Where the printer stops answering: at the `vez`-th call of `funcion` counted since it was
// set, or (`tras`) right after that call answered.
struct Silencio {
    QByteArray funcion;
    int vez = 1;
    bool tras = false;
    int vistas = 0;
};

struct Sustituta {
    QMap<QByteArray, Impresora> impresoras;  // by working folder
    QByteArray diario;
    QMap<QByteArray, int> rechazos;
    std::optional<Silencio> silencio;
    bool callada = false;  // from then on no call reaches the printer
    bool cancelarNumera = false;
    // The strings handed out to the tests, kept until the next call.
    QByteArray respuesta;
};

Sustituta& sustituta() {
    static Sustituta s;
    return s;
}

Impresora& impresora() { return sustituta().impresoras[qgetenv("BRISOLVEK_HOME")]; }

QByteArray bytes(const QByteArray& valor) {
    QByteArray escrito;
    for (const char c : valor) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\' && c != '|') escrito += c;
        else escrito += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return escrito;
}

QByteArray texto(const char* valor) { return valor ? QByteArray(valor) : QByteArray(); }
QByteArray numero(qint64 valor) { return QByteArray::number(valor); }

// The library's own calls, answered without the printer: its settings, its port's closing, its
// texts.
bool sin_impresora(const char* funcion) {
    static const QList<QByteArray> propias = {"ConfigurarVelocidad", "ConfigurarPuerto", "Desconectar", "ConsultarDescripcionDeError",
                                              "ConsultarVersionDll"};
    return propias.contains(QByteArray(funcion));
}

// Journals the call and answers its result, or the code a test asked this function to answer,
// or the port's timeout once the printer went silent (then nothing was done: `hacer` does not
// run).
template <class F>
int llamar(const char* funcion, const QList<QByteArray>& argumentos, F&& hacer) {
    Sustituta& s = sustituta();
    bool callar_despues = false;
    if (s.silencio && !s.callada && s.silencio->funcion == funcion && ++s.silencio->vistas == s.silencio->vez) {
        if (s.silencio->tras) callar_despues = true;
        else s.callada = true;
    }
    const auto rechazo = s.rechazos.constFind(funcion);
    const int resultado = s.callada && !sin_impresora(funcion) ? kSinRespuesta : rechazo != s.rechazos.cend() ? *rechazo : hacer();
    if (callar_despues) s.callada = true;
    QByteArray linea = funcion;
    for (const QByteArray& a : argumentos) linea += '|' + bytes(a);
    s.diario += linea + '=' + numero(resultado) + '\n';
    return resultado;
}

// A text written into the caller's buffer of `largo` bytes, ended by a zero.
void escribir(const QByteArray& contenido, char* buffer, int largo) {
    if (!buffer || largo <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(largo));
    std::memcpy(buffer, contenido.constData(), static_cast<size_t>(std::min<qsizetype>(contenido.size(), largo - 1)));
}

// A decimal with a point and at most `decimales` decimals as a count of its last place.
std::optional<qint64> decimal(const QByteArray& t, int decimales) {
    const qsizetype punto = t.indexOf('.');
    QByteArray entera = punto < 0 ? t : t.left(punto), fraccion = punto < 0 ? QByteArray() : t.mid(punto + 1);
    if (entera.isEmpty() || entera.size() > 12 || fraccion.size() > decimales) return std::nullopt;
    for (const char c : entera + fraccion)
        if (c < '0' || c > '9') return std::nullopt;
    return (entera + fraccion.leftJustified(decimales, '0')).toLongLong();
}

QByteArray importe(qint64 centavos) {
    const qint64 m = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? "-" : "") + numero(m / 100) + ',' + numero(m % 100).rightJustified(2, '0');
}

QByteArray nombre_tipo(int tipo) {
    switch (tipo) {
        case 81: return "Tique Factura A";
        case 82: return "Tique Factura B";
        case 111: return "Tique Factura C";
        default: return "Tique";
    }
}

// Closes the voucher in progress under the next number of its type: printed, or (`cancelado`)
// closed as cancelled, with nothing to add up.
void cerrar(Impresora& p, bool cancelado) {
    const EnCurso c = *p.abierto;
    p.abierto.reset();
    p.antesDelCierre = p.ultimos;
    const int n = ++p.ultimos[c.tipo];
    const QByteArray marca = numero(c.tipo) + ':' + numero(n);
    QByteArray hoja = nombre_tipo(c.tipo) + " 0001-" + numero(n).rightJustified(8, '0') + '\n' + c.comprador + '\n';
    if (cancelado) {
        p.cancelados << marca;
        p.papel << hoja + "CANCELADO\n";
        return;
    }
    qint64 total = 0;
    for (const Item& i : c.items) {
        total += i.centavos;
        hoja += i.descripcion + "  " + i.cantidad + " x " + i.precio + "  " + importe(i.centavos) + '\n';
    }
    hoja += "TOTAL " + importe(total) + '\n';
    for (const QByteArray& pago : c.pagos) hoja += pago + '\n';
    for (const QByteArray& l : p.cola)
        if (!l.isEmpty()) hoja += l + '\n';
    p.papel << hoja;
    p.emitidos << marca;
    p.dia += total;
    ++p.comprobantesDia;
}

const char* respuesta(const QByteArray& t) {
    sustituta().respuesta = t;
    return sustituta().respuesta.constData();
}

}  // namespace

SUSTITUTA_EXPORTA int ConfigurarVelocidad(int velocidad) {
    return llamar("ConfigurarVelocidad", {numero(velocidad)}, [] { return 0; });
}

SUSTITUTA_EXPORTA int ConfigurarPuerto(const char* puerto) {
    return llamar("ConfigurarPuerto", {texto(puerto)}, [&] { return texto(puerto).isEmpty() ? kNoConectada : 0; });
}

SUSTITUTA_EXPORTA int Conectar() {
    return llamar("Conectar", {}, [] {
        impresora().conectada = true;
        return 0;
    });
}

SUSTITUTA_EXPORTA int Desconectar() {
    return llamar("Desconectar", {}, [] {
        impresora().conectada = false;
        return 0;
    });
}

SUSTITUTA_EXPORTA int ConsultarDescripcionDeError(int codigo, char* buffer, int largo) {
    return llamar("ConsultarDescripcionDeError", {numero(codigo), numero(largo)}, [&] {
        QByteArray d = "Error de la impresora";
        if (codigo == 0) d = "Sin error";
        else if (codigo == kNoConectada) d = "La impresora no esta conectada";
        else if (codigo == kCampoInvalido) d = "Campo invalido";
        else if (codigo == kEstadoInvalido) d = "Comando invalido para el estado actual";
        else if (codigo == kSinRespuesta) d = "La impresora no responde";
        escribir(d, buffer, largo);
        return 0;
    });
}

SUSTITUTA_EXPORTA int ConsultarVersionDll(char* buffer, int largo, int* mayor, int* menor) {
    return llamar("ConsultarVersionDll", {numero(largo)}, [&] {
        escribir("Sustituta de pruebas 1.0", buffer, largo);
        if (mayor) *mayor = 1;
        if (menor) *menor = 0;
        return 0;
    });
}

SUSTITUTA_EXPORTA int EstablecerCola(int linea, const char* t) {
    return llamar("EstablecerCola", {numero(linea), texto(t)}, [&] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (linea < 1 || linea > 7) return kCampoInvalido;
        p.cola[linea - 1] = texto(t);
        return 0;
    });
}

SUSTITUTA_EXPORTA int CargarDatosCliente(const char* nombre, const char* nombre2, const char* domicilio, const char* domicilio2,
                                         const char* leyenda, int tipo_documento, const char* numero_documento, int condicion_iva) {
    const QList<QByteArray> a = {texto(nombre),  texto(nombre2), texto(domicilio), texto(domicilio2), texto(leyenda), numero(tipo_documento),
                                 texto(numero_documento), numero(condicion_iva)};
    return llamar("CargarDatosCliente", a, [&] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (p.abierto) return kEstadoInvalido;
        // Up to eleven digits; the conditions 1 and 3 to 11 (there is no 2).
        const QByteArray nro = a[6];
        const bool digitos = !nro.isEmpty() && nro.size() <= 11 && std::all_of(nro.begin(), nro.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digitos || condicion_iva < 1 || condicion_iva == 2 || condicion_iva > 11) return kCampoInvalido;
        p.cliente = a[0] + '\n' + a[2] + '\n' + (tipo_documento == 3 ? "CUIT " : "DNI ") + nro + (a[4].isEmpty() ? "" : '\n' + a[4]);
        p.condicion = condicion_iva;
        return 0;
    });
}

SUSTITUTA_EXPORTA int AbrirComprobante(int tipo) {
    return llamar("AbrirComprobante", {numero(tipo)}, [&] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (tipo != 2) return kCampoInvalido;
        if (p.abierto) return kEstadoInvalido;
        EnCurso c;
        if (p.cliente) {
            c.tipo = p.tipoPropio != 0 ? p.tipoPropio : p.monotributo ? 111 : p.condicion == 1 ? 81 : 82;
            c.comprador = *p.cliente;
        }
        p.cliente.reset();
        p.abierto = c;
        return 0;
    });
}

SUSTITUTA_EXPORTA int ImprimirItem(int id_modificador, const char* descripcion, const char* cantidad, const char* precio, int tasa_iva,
                                   int impuestos_extra, const char* valor7, int valor8, const char* codigo_interno, const char* valor10,
                                   int unidad_medida) {
    const QList<QByteArray> a = {numero(id_modificador), texto(descripcion), texto(cantidad), texto(precio),
                                 numero(tasa_iva),       numero(impuestos_extra), texto(valor7), numero(valor8),
                                 texto(codigo_interno),  texto(valor10),     numero(unidad_medida)};
    return llamar("ImprimirItem", a, [&] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (!p.abierto) return kEstadoInvalido;
        // Quantity and price without VAT with up to four decimals; rate 5 is 21 %, 4 is 10.5 %.
        const auto q = decimal(a[2], 4);
        const auto neto = decimal(a[3], 4);
        if (!q || !neto || (tasa_iva != 4 && tasa_iva != 5)) return kCampoInvalido;
        const qint64 tasa = tasa_iva == 5 ? 2100 : 1050;  // hundredths of a percent
        // q × price in 10^-8 × (10000 + rate) / 10000, to cents: divide by 10^6 × 10^4.
        const __int128 producto = static_cast<__int128>(*q) * *neto * (10000 + tasa);
        const __int128 divisor = static_cast<__int128>(1000000) * 10000;
        p.abierto->items << Item{a[1], a[2], a[3], static_cast<qint64>((2 * producto + divisor) / (2 * divisor))};
        return 0;
    });
}

SUSTITUTA_EXPORTA int CargarPago(int id_modificador, int codigo_pago, int cuotas, const char* monto, const char* texto1, const char* texto2,
                                 const char* texto3, const char* texto4) {
    const QList<QByteArray> a = {numero(id_modificador), numero(codigo_pago), numero(cuotas), texto(monto),
                                 texto(texto1),          texto(texto2),       texto(texto3),  texto(texto4)};
    return llamar("CargarPago", a, [&] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (!p.abierto) return kEstadoInvalido;
        const auto centavos = decimal(a[3], 2);
        if (!centavos || (codigo_pago != 20 && codigo_pago != 21)) return kCampoInvalido;
        p.abierto->pagos << (codigo_pago == 20 ? "Tarjeta de credito " : "Tarjeta de debito ") + importe(*centavos);
        return 0;
    });
}

SUSTITUTA_EXPORTA int ConsultarTipoComprobanteActual(char* buffer, int largo) {
    return llamar("ConsultarTipoComprobanteActual", {numero(largo)}, [&] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (!p.abierto) return kEstadoInvalido;
        escribir(numero(p.abierto->tipo), buffer, largo);
        return 0;
    });
}

SUSTITUTA_EXPORTA int ConsultarNumeroComprobanteUltimo(const char* tipo, char* buffer, int largo) {
    // The type is read before the buffer, which may be the same bytes, is written.
    const QByteArray clase = texto(tipo);
    return llamar("ConsultarNumeroComprobanteUltimo", {clase, numero(largo)}, [&] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        bool ok = false;
        const int codigo = clase.toInt(&ok);
        if (!ok || (codigo != 81 && codigo != 82 && codigo != 83 && codigo != 111)) return kCampoInvalido;
        const bool atrasada = p.atrasadas > 0;
        if (atrasada) --p.atrasadas;
        escribir(numero((atrasada ? p.antesDelCierre : p.ultimos).value(codigo)), buffer, largo);
        return 0;
    });
}

SUSTITUTA_EXPORTA int CerrarComprobante() {
    return llamar("CerrarComprobante", {}, [] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (!p.abierto) return kEstadoInvalido;
        cerrar(p, false);
        return 0;
    });
}

SUSTITUTA_EXPORTA int Cancelar() {
    return llamar("Cancelar", {}, [] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        p.cliente.reset();
        if (!p.abierto) return 0;
        if (sustituta().cancelarNumera) cerrar(p, true);
        p.abierto.reset();
        return 0;
    });
}

namespace {

int informe(const char* funcion, bool z) {
    return llamar(funcion, {}, [z] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        if (p.abierto) return kEstadoInvalido;
        const int n = z ? ++p.cierresZ : ++p.informesX;
        p.papel << (z ? "Cierre Z " : "Informe X ") + numero(n).rightJustified(4, '0') + "\nComprobantes: " + numero(p.comprobantesDia) +
                       "\nTotal: " + importe(p.dia) + '\n';
        if (z) {
            p.totalesZ << numero(p.dia);
            p.dia = 0;
            p.comprobantesDia = 0;
        }
        return 0;
    });
}

}  // namespace

SUSTITUTA_EXPORTA int ImprimirCierreZ() { return informe("ImprimirCierreZ", true); }

SUSTITUTA_EXPORTA int ImprimirCierreX() { return informe("ImprimirCierreX", false); }

// The report of the Z closings not downloaded yet goes to the folder; only its name is kept
// here, in the journal.
SUSTITUTA_EXPORTA int DescargarPeriodoPendiente(const char* carpeta) {
    return llamar("DescargarPeriodoPendiente", {texto(carpeta)}, [] {
        Impresora& p = impresora();
        if (!p.conectada) return kNoConectada;
        p.zDescargados = p.cierresZ;
        return 0;
    });
}

// --- For the tests ---

SUSTITUTA_EXPORTA const char* SustitutaDiario() { return sustituta().diario.constData(); }

SUSTITUTA_EXPORTA void SustitutaBorrarDiario() { sustituta().diario.clear(); }

SUSTITUTA_EXPORTA void SustitutaRechazar(const char* funcion, int codigo) { sustituta().rechazos[texto(funcion)] = codigo; }

SUSTITUTA_EXPORTA void SustitutaQuitarRechazos() { sustituta().rechazos.clear(); }

SUSTITUTA_EXPORTA const char* SustitutaPapel() { return respuesta(impresora().papel.join('\f')); }

SUSTITUTA_EXPORTA const char* SustitutaEmitidos() { return respuesta(impresora().emitidos.join(',')); }

SUSTITUTA_EXPORTA const char* SustitutaCierresZ() { return respuesta(impresora().totalesZ.join(',')); }

SUSTITUTA_EXPORTA void SustitutaMonotributo(int monotributo) { impresora().monotributo = monotributo != 0; }

// From now on every Tique Factura takes the AFIP type `tipo` (81, 82 or 111) whatever the buyer;
// 0 goes back to the buyer's and the shop's condition.
SUSTITUTA_EXPORTA void SustitutaTipoPropio(int tipo) { impresora().tipoPropio = tipo; }

// The next `veces` ConsultarNumeroComprobanteUltimo answer the number as it was before the
// last close.
SUSTITUTA_EXPORTA void SustitutaNumerosAtrasados(int veces) { impresora().atrasadas = veces; }

SUSTITUTA_EXPORTA void SustitutaCancelarNumera(int numera) {
    sustituta().cancelarNumera = numera != 0;
    impresora().cancelados.clear();
}

SUSTITUTA_EXPORTA const char* SustitutaCancelados() { return respuesta(impresora().cancelados.join(',')); }

// From the `vez`-th call of `funcion` on (with `tras`, from the call after it), counted from now,
// the printer answers nothing: every call that needs it answers the port's timeout and does
// nothing, the library's own calls still answer. An empty `funcion` makes it answer again.
SUSTITUTA_EXPORTA void SustitutaCallarDesde(const char* funcion, int vez, int tras) {
    Sustituta& s = sustituta();
    s.callada = false;
    s.silencio.reset();
    if (texto(funcion).isEmpty()) return;
    s.silencio = Silencio{texto(funcion), vez, tras != 0};
}
