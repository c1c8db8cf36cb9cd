#pragma once
// The shop's price rounding: every sale price shown or charged goes through
// redondear_precio, which rounds by the settings "decimales", "redondeo", "redondeo_tipo"
// and "redondeo_tolerancia" and gives the display text with a fixed number of decimals.
// A price is rounded as its 15 significant digits read, in exact decimals, an exact half to
// the even neighbour: the panel's computed price and the same price read back from its
// text round alike. A price left unrounded (one that would round to 0, or move by more than
// the tolerance) is shown as "Todos" shows prices, with three decimals.
#include <QString>
#include <optional>

#include "core/decimal_exacto.h"
#include <utility>

namespace Tab_Listas {

// The four settings as the configuration store holds them.
struct AjustesRedondeo {
    QString decimales;    // "2", "1", "0", "-1", "-2"; anything else: unrounded, 3 decimals
    QString redondeo;     // "0" down, "1" nearest, any other number up; must be a number
    QString tipo;         // "De 5 en 5": steps of 5, 50, 500; anything else steps of 1, 10, 100
    QString tolerancia;   // optional fraction of the price ("0.05" or "0,05")

    // Read from the configuration store now.
    static AjustesRedondeo leer();
};

// The settings made ready to round many prices. Building it converts "redondeo" to a
// number, which throws ErrorBrisolvek(kConversion) when it is not one (the empty text too).
class ReglaRedondeo {
public:
    explicit ReglaRedondeo(const AjustesRedondeo& ajustes);
    QString aplicar(double precio) const;
    // The number that aplicar's text shows, without the text.
    double aplicar_numero(double precio) const;
    // Whether the settings leave prices unrounded ("Todos"): a price is then held with every
    // decimal it has and shown with three.
    bool sin_redondeo() const { return decimales_ == Decimales::Sin; }

private:
    struct Redondeado {
        double valor;   // the rounded price
        int mostrados;  // its decimals shown
        bool decimal;   // the double nearest to a decimal of at most `mostrados` decimals
    };
    Redondeado redondeado(double precio) const;
    enum class Decimales { Sin, Dos, Uno, Cero, Decenas, Centenas };
    Decimales decimales_ = Decimales::Sin;
    Numeros::Importe desplazamiento_;
    bool deCinco_ = false;
    bool alMasCercano_ = false;  // to the nearest step of 1, 0,1 or 0,01: told by the doubles first
    std::optional<double> tolerancia_;
};

// Rounds with the settings as they stand in the configuration store (read at every call).
// Throws ErrorBrisolvek(kConversion) when "redondeo" is not a number.
QString redondear_precio(double precio);
QString redondear_precio(double precio, const AjustesRedondeo& ajustes);

}  // namespace Tab_Listas
