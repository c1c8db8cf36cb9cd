#include "core/decimal_exacto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"

namespace Numeros {
namespace {

constexpr int kDecimales = 4;

bool es_digito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Optional sign, whole digits, optional separator and decimals; at least one digit.
// Blanks around the number are allowed, none inside it.
std::optional<Decimal> leer_con(const QString& entrada, QChar separador) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) negativo = texto[i++] == QLatin1Char('-');

    // Magnitude in ten-thousandths, accumulated as an unsigned value so the least
    // (negative) value can be reached; kLimite is the largest magnitude the sign allows.
    constexpr std::uint64_t kMaximo = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t kLimite = negativo ? kMaximo + 1 : kMaximo;
    std::uint64_t unidades = 0;  // whole part
    bool digitos = false;
    for (; i < n && es_digito(texto[i]); ++i) {
        digitos = true;
        const unsigned d = texto[i].unicode() - '0';
        if (unidades > (kLimite / Decimal::kEscala - d) / 10) return std::nullopt;
        unidades = unidades * 10 + d;
    }
    std::uint64_t fraccion = 0;  // the first four decimals, as ten-thousandths
    bool subir = false;          // the fifth decimal is 5 or more
    if (i < n && texto[i] == separador) {
        ++i;
        int leidos = 0;
        for (; i < n && es_digito(texto[i]); ++i, ++leidos) {
            digitos = true;
            const unsigned d = texto[i].unicode() - '0';
            if (leidos < kDecimales) fraccion = fraccion * 10 + d;
            else if (leidos == kDecimales) subir = d >= 5;
        }
        for (; leidos < kDecimales; ++leidos) fraccion *= 10;
    }
    if (!digitos || i != n) return std::nullopt;

    if (unidades > (kLimite - fraccion) / Decimal::kEscala) return std::nullopt;
    std::uint64_t magnitud = unidades * Decimal::kEscala + fraccion;
    if (subir) {
        if (magnitud == kLimite) return std::nullopt;
        ++magnitud;
    }
    const std::int64_t cantidad =
        negativo ? static_cast<std::int64_t>(0 - magnitud)  // two's complement: reaches the least value too
                 : static_cast<std::int64_t>(magnitud);
    return Decimal::de_diezmilesimos(cantidad);
}

QString escribir_con(std::int64_t cantidad, QChar separador) {
    const bool negativo = cantidad < 0;
    const std::uint64_t magnitud = negativo ? 0 - static_cast<std::uint64_t>(cantidad) : static_cast<std::uint64_t>(cantidad);
    QString salida = QString::number(magnitud / Decimal::kEscala);
    std::uint64_t fraccion = magnitud % Decimal::kEscala;
    if (fraccion != 0) {
        int decimales = kDecimales;
        while (fraccion % 10 == 0) {
            fraccion /= 10;
            --decimales;
        }
        salida += separador;
        salida += QStringLiteral("%1").arg(fraccion, decimales, 10, QLatin1Char('0'));
    }
    if (negativo) salida.prepend(QLatin1Char('-'));
    return salida;
}

[[noreturn]] void desborde() {
    throw ErrorBrisolvek(Decimal::kDesbordamiento, QStringLiteral("Desbordamiento"));
}

}  // namespace

std::optional<Decimal> Decimal::leer(const QString& texto) { return leer_con(texto, Regional::separador_decimal()); }

std::optional<Decimal> Decimal::leer_punto(const QString& texto) { return leer_con(texto, QLatin1Char('.')); }

QString Decimal::texto() const { return escribir_con(cantidad_, Regional::separador_decimal()); }

QString Decimal::texto_punto() const { return escribir_con(cantidad_, QLatin1Char('.')); }

Decimal Decimal::operator+(Decimal otro) const {
    std::int64_t suma = 0;
    if (__builtin_add_overflow(cantidad_, otro.cantidad_, &suma)) desborde();
    return Decimal(suma);
}

Decimal Decimal::operator-(Decimal otro) const {
    std::int64_t resta = 0;
    if (__builtin_sub_overflow(cantidad_, otro.cantidad_, &resta)) desborde();
    return Decimal(resta);
}

Decimal Decimal::operator-() const { return Decimal() - *this; }

// ---- ImporteExacto ----

namespace {

using Entero = __int128;
constexpr int kDecimalesImporte = 12;
constexpr Entero kEscalaImporte = 1'000'000'000'000;  // 10^12
constexpr Entero kUnidadesMaximas = 1'000'000'000'000'000;  // 10^15 units

// a / b rounded half away from zero (b > 0).
Entero dividir_lejos(Entero a, Entero b) {
    const bool negativo = a < 0;
    const Entero m = negativo ? -a : a;
    Entero q = m / b;
    if ((m % b) * 2 >= b) ++q;
    return negativo ? -q : q;
}

std::optional<Entero> leer_importe(const QString& entrada, QChar separador) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) negativo = texto[i++] == QLatin1Char('-');
    Entero unidades = 0;
    bool digitos = false;
    for (; i < n && es_digito(texto[i]); ++i) {
        digitos = true;
        unidades = unidades * 10 + (texto[i].unicode() - '0');
        if (unidades >= kUnidadesMaximas) return std::nullopt;
    }
    Entero fraccion = 0;
    bool subir = false;
    if (i < n && texto[i] == separador) {
        ++i;
        int leidos = 0;
        for (; i < n && es_digito(texto[i]); ++i, ++leidos) {
            digitos = true;
            const int d = texto[i].unicode() - '0';
            if (leidos < kDecimalesImporte) fraccion = fraccion * 10 + d;
            else if (leidos == kDecimalesImporte) subir = d >= 5;
        }
        for (; leidos < kDecimalesImporte; ++leidos) fraccion *= 10;
    }
    // A double's text may come in E notation ("1E-11"): a tiny amount, read as such.
    int exponente = 0;
    if (i < n && (texto[i] == QLatin1Char('E') || texto[i] == QLatin1Char('e'))) {
        bool ok = false;
        exponente = texto.mid(i + 1).toInt(&ok);
        if (!ok || exponente > 15 || exponente < -30) return std::nullopt;
        i = n;
    }
    if (!digitos || i != n) return std::nullopt;
    Entero valor = unidades * kEscalaImporte + fraccion + (subir ? 1 : 0);
    for (; exponente > 0; --exponente) {
        valor *= 10;
        if (valor >= kUnidadesMaximas * kEscalaImporte) return std::nullopt;
    }
    for (; exponente < 0; ++exponente) valor = dividir_lejos(valor, 10);
    return negativo ? -valor : valor;
}


}  // namespace

std::optional<ImporteExacto> ImporteExacto::leer(const QString& texto) {
    if (const auto v = leer_importe(texto, Regional::separador_decimal())) return ImporteExacto(*v);
    return std::nullopt;
}

std::optional<ImporteExacto> ImporteExacto::leer_punto(const QString& texto) {
    if (const auto v = leer_importe(texto, QLatin1Char('.'))) return ImporteExacto(*v);
    return std::nullopt;
}

ImporteExacto ImporteExacto::de_numero(double valor) { return leer_punto(texto_sql(valor)).value_or(ImporteExacto()); }

ImporteExacto ImporteExacto::de_centavos(std::int64_t centavos) { return ImporteExacto(Entero(centavos) * (kEscalaImporte / 100)); }

ImporteExacto ImporteExacto::operator+(const ImporteExacto& otro) const { return ImporteExacto(valor_ + otro.valor_); }

ImporteExacto ImporteExacto::operator-(const ImporteExacto& otro) const { return ImporteExacto(valor_ - otro.valor_); }

ImporteExacto ImporteExacto::por_fraccion(std::int64_t cantidad, std::int64_t divisor) const {
    Entero producto = 0;
    if (divisor == 0 || __builtin_mul_overflow(valor_, Entero(cantidad), &producto)) desborde();
    return ImporteExacto(divisor < 0 ? dividir_lejos(-producto, -Entero(divisor)) : dividir_lejos(producto, divisor));
}

ImporteExacto ImporteExacto::con_porcentaje(double porcentaje) const {
    // 1 + p/100 in millionths: the percentage's ten-thousandths plus a million.
    const Decimal p = Decimal::leer_punto(texto_sql(porcentaje)).value_or(Decimal());
    return por_fraccion(1'000'000 + p.diezmilesimos(), 1'000'000);
}

ImporteExacto ImporteExacto::por(double factor) const {
    const auto f = leer_importe(texto_sql(factor), QLatin1Char('.')).value_or(0);
    return por_fraccion(static_cast<std::int64_t>(dividir_lejos(f, 1'000'000)), 1'000'000);
}

std::int64_t ImporteExacto::centavos() const { return static_cast<std::int64_t>(dividir_lejos(valor_, kEscalaImporte / 100)); }

double ImporteExacto::numero() const { return static_cast<double>(static_cast<long double>(valor_) / static_cast<long double>(kEscalaImporte)); }

std::int64_t centavos(double valor) { return ImporteExacto::de_numero(valor).centavos(); }

QString texto_centavos(std::int64_t c) { return Decimal::de_diezmilesimos(c * 100).texto(); }

QString texto_centavos_punto(std::int64_t c) { return Decimal::de_diezmilesimos(c * 100).texto_punto(); }

QList<std::int64_t> repartir_centavos(std::int64_t total, const QList<ImporteExacto>& pesos) {
    QList<std::int64_t> partes(pesos.size(), 0);
    if (pesos.isEmpty()) return partes;
    Entero suma = 0;
    for (const ImporteExacto& p : pesos) suma += p.valor_;
    if (suma == 0) {
        partes[0] = total;
        return partes;
    }
    // Shares of |total| by |weight| / |sum|; the sign comes back at the end.
    const bool negativo = (total < 0) != (suma < 0);
    const Entero t = total < 0 ? -Entero(total) : Entero(total);
    const Entero s = suma < 0 ? -suma : suma;
    QList<std::pair<long double, qsizetype>> restos;
    std::int64_t repartido = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i) {
        const Entero w = (pesos[i].valor_ < 0) == (suma < 0) ? (pesos[i].valor_ < 0 ? -pesos[i].valor_ : pesos[i].valor_) : 0;
        Entero producto = 0;
        std::int64_t parte = 0;
        long double resto = 0;
        if (!__builtin_mul_overflow(t, w, &producto)) {
            parte = static_cast<std::int64_t>(producto / s);
            resto = static_cast<long double>(producto % s) / static_cast<long double>(s);
        } else {
            const long double exacta = static_cast<long double>(t) * static_cast<long double>(w) / static_cast<long double>(s);
            parte = static_cast<std::int64_t>(exacta);
            resto = exacta - static_cast<long double>(parte);
        }
        partes[i] = parte;
        repartido += parte;
        restos.append({resto, i});
    }
    std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::int64_t falta = static_cast<std::int64_t>(t) - repartido, k = 0; falta > 0; --falta, ++k) ++partes[restos[k % restos.size()].second];
    if (negativo)
        for (std::int64_t& p : partes) p = -p;
    return partes;
}

Decimal Decimal::redondeado(int decimales) const { return Importe(*this).redondeado(decimales); }

QString Decimal::texto_dinero() const {
    const std::int64_t centavos = redondeado(2).cantidad_ / 100;
    const bool negativo = centavos < 0;
    const std::uint64_t magnitud = negativo ? 0 - static_cast<std::uint64_t>(centavos) : static_cast<std::uint64_t>(centavos);
    QString salida = QString::number(magnitud / 100) + Regional::separador_decimal() +
                     QStringLiteral("%1").arg(magnitud % 100, 2, 10, QLatin1Char('0'));
    if (negativo) salida.prepend(QLatin1Char('-'));
    return salida;
}

// ---- Importe ----

namespace {

using EnteroFigura = __int128;

constexpr EnteroFigura potencia_diez_figura(int n) {
    EnteroFigura p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

constexpr EnteroFigura kEscalaFigura = potencia_diez_figura(Importe::kDecimales);

// a ÷ b (b > 0), halves away from zero.
EnteroFigura dividir_figura(EnteroFigura a, EnteroFigura b) {
    EnteroFigura cociente = a / b;
    const EnteroFigura resto = a % b;
    const EnteroFigura doble = (resto < 0 ? -resto : resto) * 2;
    if (doble >= b) cociente += a < 0 ? -1 : 1;
    return cociente;
}

// Optional sign, digits with an optional separator, optional exponent; blanks around only.
std::optional<EnteroFigura> leer_figura(const QString& entrada, QChar separador) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) negativo = texto[i++] == QLatin1Char('-');
    std::string digitos;
    int decimales = 0;
    for (; i < n && es_digito(texto[i]); ++i) digitos += char(texto[i].unicode());
    if (i < n && texto[i] == separador)
        for (++i; i < n && es_digito(texto[i]); ++i, ++decimales) digitos += char(texto[i].unicode());
    if (digitos.empty()) return std::nullopt;
    int exponente = 0;
    if (i < n && (texto[i] == QLatin1Char('E') || texto[i] == QLatin1Char('e'))) {
        ++i;
        bool menos = false;
        if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) menos = texto[i++] == QLatin1Char('-');
        const qsizetype inicio = i;
        for (; i < n && es_digito(texto[i]); ++i) {
            exponente = exponente * 10 + (texto[i].unicode() - '0');
            if (exponente > 400) return std::nullopt;
        }
        if (i == inicio) return std::nullopt;
        if (menos) exponente = -exponente;
    }
    if (i != n) return std::nullopt;

    // value = digitos × 10^(exponente − decimales); kept in billionths.
    const int desplazamiento = Importe::kDecimales + exponente - decimales;
    bool subir = false;
    if (desplazamiento < 0) {
        const std::size_t quitar = static_cast<std::size_t>(-desplazamiento);
        if (quitar > digitos.size()) return EnteroFigura{0};
        subir = digitos[digitos.size() - quitar] >= '5';
        digitos.resize(digitos.size() - quitar);
    }
    const std::size_t primero = digitos.find_first_not_of('0');
    if (primero == std::string::npos) digitos.clear();
    else digitos.erase(0, primero);
    if (digitos.size() + static_cast<std::size_t>(std::max(desplazamiento, 0)) > 36) return std::nullopt;
    EnteroFigura cantidad = 0;
    for (char c : digitos) cantidad = cantidad * 10 + (c - '0');
    for (int k = 0; k < desplazamiento; ++k) cantidad *= 10;
    if (subir) ++cantidad;
    return negativo ? -cantidad : cantidad;
}

}  // namespace

Importe::Importe(Decimal d) : cantidad_(EnteroFigura{d.diezmilesimos()} * potencia_diez_figura(kDecimales - Decimal::kDecimales)) {}

Importe Importe::de_enteros(std::int32_t unidades) { return Importe(EnteroFigura{unidades} * kEscalaFigura); }

std::optional<Importe> Importe::leer(const QString& texto) {
    const auto cantidad = leer_figura(texto, Regional::separador_decimal());
    return cantidad ? std::optional<Importe>(Importe(*cantidad)) : std::nullopt;
}

std::optional<Importe> Importe::leer_punto(const QString& texto) {
    const auto cantidad = leer_figura(texto, QLatin1Char('.'));
    return cantidad ? std::optional<Importe>(Importe(*cantidad)) : std::nullopt;
}

Importe Importe::de_double(double valor) {
    if (!std::isfinite(valor) || valor == 0) return Importe();
    char buffer[64];
    const char* fin = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, 15).ptr;
    const auto cantidad = leer_figura(QString::fromLatin1(buffer, fin - buffer), QLatin1Char('.'));
    if (!cantidad) desborde();
    return Importe(*cantidad);
}

Importe Importe::operator+(Importe otro) const {
    EnteroFigura suma = 0;
    if (__builtin_add_overflow(cantidad_, otro.cantidad_, &suma)) desborde();
    return Importe(suma);
}

Importe Importe::operator-(Importe otro) const {
    EnteroFigura resta = 0;
    if (__builtin_sub_overflow(cantidad_, otro.cantidad_, &resta)) desborde();
    return Importe(resta);
}

Importe Importe::operator*(Importe otro) const {
    EnteroFigura producto = 0;
    if (__builtin_mul_overflow(cantidad_, otro.cantidad_, &producto)) desborde();
    return Importe(dividir_figura(producto, kEscalaFigura));
}

Importe Importe::por_ciento() const { return Importe(dividir_figura(cantidad_, 100)); }

Decimal Importe::redondeado(int decimales) const {
    decimales = std::clamp(decimales, 0, Decimal::kDecimales);
    const EnteroFigura paso = potencia_diez_figura(kDecimales - decimales);
    const EnteroFigura diezmilesimos = dividir_figura(cantidad_, paso) * potencia_diez_figura(Decimal::kDecimales - decimales);
    if (diezmilesimos > std::numeric_limits<std::int64_t>::max() || diezmilesimos < std::numeric_limits<std::int64_t>::min()) desborde();
    return Decimal::de_diezmilesimos(static_cast<std::int64_t>(diezmilesimos));
}

QString Importe::texto() const {
    const bool negativo = cantidad_ < 0;
    EnteroFigura magnitud = negativo ? -cantidad_ : cantidad_;
    auto decimal = [](EnteroFigura v) {
        std::string s;
        do {
            s.insert(s.begin(), char('0' + int(v % 10)));
            v /= 10;
        } while (v > 0);
        return s;
    };
    QString salida = QString::fromStdString(decimal(magnitud / kEscalaFigura));
    std::string fraccion = decimal(magnitud % kEscalaFigura);
    fraccion.insert(0, static_cast<std::size_t>(kDecimales) - fraccion.size(), '0');
    while (!fraccion.empty() && fraccion.back() == '0') fraccion.pop_back();
    if (!fraccion.empty()) salida += Regional::separador_decimal() + QString::fromStdString(fraccion);
    if (negativo) salida.prepend(QLatin1Char('-'));
    return salida;
}

Decimal total_con_recargo_y_descuento(Importe suma, Importe descuento, Importe recargo, Importe* sin_redondear) {
    const Importe uno = Importe::de_enteros(1);
    const Importe total = suma * (uno + recargo.por_ciento()) * (uno - descuento.por_ciento());
    if (sin_redondear) *sin_redondear = total;
    return total.a_centavos();
}

double Importe::a_double() const {
    QString punto = texto();
    punto.replace(Regional::separador_decimal(), QLatin1Char('.'));
    return punto.toDouble();
}


}  // namespace Numeros
