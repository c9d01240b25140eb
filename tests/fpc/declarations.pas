program Declarations;
// Constants with array values, bounds named by constants, two-dimensional arrays and types
// declared by the script.
uses SysUtils;
const
  N = 4;
  Last = N * 2 - 1;
  Months: array[1..12] of string = ('січня', 'лютого', 'березня', 'квітня', 'травня', 'червня',
    'липня', 'серпня', 'вересня', 'жовтня', 'листопада', 'грудня');
  Rates: array[0..2] of Double = (0.2, 0.07, 0);
  Grid: array[1..2, 1..3] of Integer = ((1, 2, 3), (4, 5, 6));
type
  TRow = array[1..N] of Double;
  TTable = array[1..3] of TRow;
  TNames = array of string;
var
  t: TTable;
  m: array[1..3, 1..N] of Double;
  names: TNames;
  squares: array[0..Last] of Integer;
  cube: array of array of Integer;
  i, j: Integer;
  total: Double;

function RowSum(const row: TRow): Double;
var k: Integer;
begin
  Result := 0;
  for k := Low(row) to High(row) do Result := Result + row[k];
end;

function Caption(month: Integer): string;
const Prefix = 'місяць ';
begin
  Result := Prefix + Months[month];
end;

begin
  WriteLn(Months[1], ' ', Months[12], ' ', Caption(3));
  WriteLn(FormatFloat('0.00', Rates[0] + Rates[1] + Rates[2]));
  WriteLn(Grid[1, 3], ' ', Grid[2][1], ' ', High(Grid), ' ', High(Grid[1]));
  for i := 0 to Last do squares[i] := i * i;
  WriteLn(Low(squares), ' ', High(squares), ' ', squares[Last]);
  for i := 1 to 3 do
    for j := 1 to N do
    begin
      t[i][j] := i + j / 10;
      m[i, j] := i * j;
    end;
  total := 0;
  for i := 1 to 3 do total := total + RowSum(t[i]);
  WriteLn(FormatFloat('0.0', total), ' ', FormatFloat('0.0', m[3, N]), ' ', FormatFloat('0.0', m[2][2]));
  SetLength(names, 2);
  names[0] := 'перший';
  names[1] := names[0] + '!';
  WriteLn(names[1], ' ', Length(names));
  SetLength(cube, 2, 3);
  cube[1, 2] := 7;
  WriteLn(Length(cube), ' ', Length(cube[1]), ' ', cube[1][2] + cube[0][0]);
end.
