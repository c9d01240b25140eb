program OrdinalsAndMath;
// Ordinals step through integers and characters; the math a price table needs.
uses SysUtils, Math;
var
  c, letter: Char;
  i, odds, pages: Integer;
  row: string;
  area, perimeter: Double;

begin
  odds := 0;
  for i := 1 to 9 do
    if Odd(i) then Inc(odds);
  WriteLn(odds, ' ', Odd(-3), ' ', Succ(41), ' ', Pred(0), ' ', Succ('a'), Pred('z'));
  row := '';
  for c := 'a' to 'e' do row := row + c;
  for c := 'Z' downto 'X' do row := row + c;
  WriteLn(row);
  letter := 'A';
  Inc(letter);
  Inc(letter, 2);
  Dec(letter);
  WriteLn(letter, ' ', Ord(letter), ' ', Chr(Ord(letter) + 1));
  i := 10;
  Inc(i, 5); Dec(i, 3); Dec(i);
  WriteLn(i);
  WriteLn(Ceil(2.1), ' ', Ceil(-2.1), ' ', Floor(2.9), ' ', Floor(-2.1), ' ', Ceil(3));
  pages := Ceil(45 / 20);
  WriteLn('pages ', pages);
  WriteLn(FormatFloat('0.0000', Power(2, 0.5)), ' ', FormatFloat('0', Power(10, 3)), ' ', FormatFloat('0.00000', Pi));
  WriteLn(FormatFloat('0.0000', Exp(1)), ' ', FormatFloat('0.0000', Ln(Exp(2))), ' ', FormatFloat('0.0000', Ln(10)));
  area := 12500.5;
  perimeter := 4 * Sqrt(area);
  WriteLn(FormatFloat('0.00', perimeter), ' ', Max(3, 8), ' ', Min(3, 8), ' ', FormatFloat('0.0', Max(2.5, 1)),
    ' ', FormatFloat('0.0', Min(-1.5, 2)));
  WriteLn(FormatFloat('0.00', Pi * Power(2, 2)));
end.
