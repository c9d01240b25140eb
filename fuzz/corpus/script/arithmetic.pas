{$mode delphi}
program Arithmetic;
var a, b: Integer; x: Double;
begin
  a := 17; b := 5;
  WriteLn(a + b, ' ', a - b, ' ', a * b, ' ', a div b, ' ', a mod b);
  WriteLn(-a div b, ' ', -a mod b, ' ', a div -b, ' ', a mod -b);
  WriteLn((a + b) * 2 - 3, ' ', a shl 2, ' ', a shr 1, ' ', a and 3, ' ', a or 8, ' ', a xor 1);
  x := a / b;
  WriteLn(x:0:4, ' ', (a / 3):10:3, ' ', (1/8):0:3);
  WriteLn(Round(2.5), ' ', Round(3.5), ' ', Round(-2.5), ' ', Trunc(7.9), ' ', Trunc(-7.9));
  WriteLn(Abs(-4), ' ', Sqr(9), ' ', Sqrt(2):0:6);
  WriteLn(a > b, ' ', a = b, ' ', not (a < b));
end.
