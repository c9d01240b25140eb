{$mode delphi}
program Reals;
uses SysUtils;
var x: Double; i: Integer;
begin
  WriteLn(FloatToStr(1.5), ' ', FloatToStr(0.1 + 0.2), ' ', FloatToStr(100), ' ', FloatToStr(-2.25));
  WriteLn(FloatToStr(1/3), ' ', FloatToStr(1234567.125));
  WriteLn(FormatFloat('0.00', 2.345), ' ', FormatFloat('#,##0.00', 1234567.891), ' ', FormatFloat('000', 7));
  x := 0;
  for i := 1 to 10 do x := x + 0.1;
  WriteLn(x:0:10, ' ', Int(5.75):0:1, ' ', Frac(5.75):0:2);
  WriteLn(StrToFloat('2.5') * 4:0:1);
end.
